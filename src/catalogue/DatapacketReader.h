#pragma once
// Reading a datapacket document into fields and rows. The document may be in any encoding its
// declaration names; the result is UTF-8. Nothing outside the document is ever fetched.
#include "catalogue/Table.h"
#include "catalogue/TableRowStore.h"

#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct TDatapacketContent {
    std::vector<TFieldDef> fields;
    // One entry per ROW in document order, one value per field in field order; a field the ROW
    // lacks is the empty text, attributes that name no field are ignored.
    std::vector<std::vector<std::string>> rows;
};

// The table engine's reading of a file: parsed as a stream, block by block, never holding the file
// whole, the rows straight into a compact row store. A file that cannot be read raises
// std::runtime_error naming it; so does a document that is not well-formed (with the parser's
// message, line and column) or not a datapacket (saying what is missing or unexpected).
struct TDatapacketTable {
    std::vector<TFieldDef> fields;
    TRowStore rows;
};
TDatapacketTable fDatapacketTableLoad(const std::string& path);

// The same parse over bytes held whole, into plain rows: the reference the stream reading is
// checked against (a document split into blocks anywhere reads as the whole). sourceName names it
// in error texts.
TDatapacketContent fDatapacketParse(std::string_view bytes, const std::string& sourceName);

} // namespace qel
