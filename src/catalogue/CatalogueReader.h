#pragma once
// Reading the catalogue document as a stream of parser events (libxml2's SAX2 push parser): the
// first PARAMS of QEL and every record of the first of each named section are handed over one at a
// time, each as the few fields the caller asked for, so no tree is built and memory stays flat
// however large the catalogue grows. Every failure is a std::runtime_error whose text says what is
// wrong and on which line.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// One record (or PARAMS) as the walk hands it over: of every field asked for, the first child
// element of that name. Valid only during the visitor's call.
class TCatalogueRecord {
  public:
    // The value of field i (in the order asked for): empty for a missing or empty element, the
    // text of a single text or CDATA node; any other content raises an error naming the field,
    // the record, its parent and the field's line.
    std::string_view fText(std::size_t field) const;

  private:
    friend class TCatalogueWalker;

    enum class TContent { Empty, Text, Cdata, Other };
    struct TField {
        bool found = false;
        int line = 0;
        int nodes = 0; // child nodes, counting a run of text or of CDATA as the one node it makes
        TContent last = TContent::Empty;
        std::string text;
    };

    std::string_view name_;   // the record's element name
    std::string_view parent_; // the name of the element it stands in
    std::span<const std::string_view> names_;
    std::vector<const unsigned char*> interned_; // the names as the parser's dictionary holds them
    std::vector<TField> fields_;
};

class TCatalogueVisitor {
  public:
    virtual ~TCatalogueVisitor() = default;
    // The first PARAMS element of QEL, with the fields asked for.
    virtual void pParams(const TCatalogueRecord& params) = 0;
    // One record of the section sections[section], with its fields, in document order.
    virtual void pRecord(std::size_t section, const TCatalogueRecord& record) = 0;
};

// A section of QEL, and the fields read from each of its records.
struct TCatalogueSection {
    std::string_view name;
    std::span<const std::string_view> fields;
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
// substituted. Elements match by their exact name without a namespace prefix. Records of a section
// are the first child element named REC and every node after it; nodes before that REC are
// ignored, whitespace between records is layout, and any other node that is not an element is an
// error of the section. Raises "Unable to read <path>" for a file that cannot be read and the
// parser's first error as "Line L, column C: message" for a document that is not well-formed (also
// after parts were handed over).
TCatalogueOutline fCatalogueWalk(const std::string& path, std::span<const std::string_view> paramsFields,
                                 std::span<const TCatalogueSection> sections, TCatalogueVisitor& visitor);

} // namespace qel
