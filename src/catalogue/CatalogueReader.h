#pragma once
// Reading the catalogue document as a stream (libxml2's xmlTextReader): the first PARAMS of QEL and
// every record of the first of each named section are handed over one at a time, each as a small
// complete subtree that lives only during the call, so memory stays flat however large the
// catalogue grows. The element and field rules of the catalogue work on those subtrees. Every
// failure is a std::runtime_error whose text says what is wrong and on which line.
#include <libxml/tree.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class TCatalogueVisitor {
  public:
    virtual ~TCatalogueVisitor() = default;
    // The first PARAMS element of QEL, with everything inside it.
    virtual void pParams(const xmlNode* params) = 0;
    // One record of the section sections[section], with everything inside it, in document order.
    virtual void pRecord(std::size_t section, const xmlNode* record) = 0;
};

// What the walk found of the parts it hands over. An error raised by the visitor, and a node among
// the records that may not stand there, ends the handing over of that one part (PARAMS or one
// section) and is kept here while the document is read on to its end: the caller reports the parts
// in its own order, and a document that is not well-formed only as such.
struct TCatalogueOutline {
    bool qelFound = false; // the document element is QEL
    bool paramsFound = false;
    std::string paramsError; // empty: no error
    std::vector<bool> sectionFound;
    std::vector<std::string> sectionError;
};

// Walks the catalogue file at path, in the encoding its byte-order mark or declaration names.
// Nothing is fetched from outside (no network, no external DTD or entities) and entities are never
// substituted. Records of a section are the first child element named REC and every node after it;
// nodes before that REC are ignored, whitespace between records is layout, and any other node that
// is not an element is an error of the section. Raises "Unable to read <path>" for a file that
// cannot be read and the parser's first error as "Line L, column C: message" for a document that is
// not well-formed (also after parts were handed over).
TCatalogueOutline fCatalogueWalk(const std::string& path, std::span<const std::string_view> sections,
                                 TCatalogueVisitor& visitor);

// The first element named exactly name (no namespace prefix) among first and its following
// siblings; null when there is none. Pass node->children to search below a node.
const xmlNode* fElementFind(const xmlNode* first, std::string_view name);

// The value of a field element: empty for a missing (null) or empty element, the text of a single
// text or CDATA node; any other content raises an error.
std::string fFieldText(const xmlNode* field);

// Reads one record's fields in a single pass: values[i] gets the value of the first child element
// named names[i], empty when the record has none. Other child elements are ignored.
void pFieldsRead(const xmlNode* record, std::span<const std::string_view> names,
                 std::span<std::string> values);

} // namespace qel
