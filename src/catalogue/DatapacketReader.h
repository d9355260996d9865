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

// Parses the bytes of a document. sourceName names it in error texts. Raises std::runtime_error
// with the parser's message (and its line and column) for a document that is not well-formed, and
// with a text saying what is missing or unexpected for one that is not a datapacket.
TDatapacketContent fDatapacketParse(std::string_view bytes, const std::string& sourceName);

// Reads the file and parses it as a stream, block by block, never holding the file whole; a file
// that cannot be read raises an error naming it.
TDatapacketContent fDatapacketLoad(const std::string& path);

// The same for the table engine: the rows go straight into a compact row store.
struct TDatapacketTable {
    std::vector<TFieldDef> fields;
    TRowStore rows;
};
TDatapacketTable fDatapacketTableLoad(const std::string& path);

} // namespace qel
