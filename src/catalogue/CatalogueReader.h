#pragma once
// Reading the catalogue document: a safe libxml2 parse, and the element, record and field rules of
// the catalogue on the parsed tree. Every failure is a std::runtime_error whose text says what is
// wrong and on which line.
#include "catalogue/XmlDoc.h"

#include <libxml/tree.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace qel {

// Parses a whole document held in memory, in the encoding its byte-order mark or declaration names.
// Nothing is fetched from outside (no network, no external DTD or entities) and entities are never
// substituted. A document that is not well-formed raises the parser's first error as
// "Line L, column C: message".
// The tree is built compact (short texts inside their nodes): read it, never change it.
TXmlDoc fXmlDocParse(std::string_view bytes);

// Reads the file at path and parses it as fXmlDocParse does.
TXmlDoc fXmlDocLoad(const std::string& path);

// The first element named exactly name (no namespace prefix) among first and its following
// siblings; null when there is none. Pass doc->children for the top level, node->children below.
const xmlNode* fElementFind(const xmlNode* first, std::string_view name);

// The value of a field element: empty for a missing (null) or empty element, the text of a single
// text or CDATA node; any other content raises an error.
std::string fFieldText(const xmlNode* field);

// Reads one record's fields in a single pass: values[i] gets the value of the first child element
// named names[i], empty when the record has none. Other child elements are ignored.
void pFieldsRead(const xmlNode* record, std::span<const std::string_view> names,
                 std::span<std::string> values);

// Calls each for every record of the section, in document order: the first child element named REC
// and every node after it. Nodes before that REC are ignored. Text made only of whitespace between
// records is layout; any other node that is not an element raises an error.
void pRecordsEach(const xmlNode* section, const std::function<void(const xmlNode*)>& each);

} // namespace qel
