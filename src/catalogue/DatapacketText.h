#pragma once
// Writes a datapacket file row by row straight into its windows-1250 bytes, without building a
// document tree first: the same bytes as libxml2 saving the equivalent document tree gives, for a
// fraction of the allocations (tens of thousands of rows are written on every refresh).
#include "catalogue/Table.h"
#include "common/AtomicFile.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// XML 1.0 cannot carry control characters or broken UTF-8 at all; writing them would leave a file
// no parser accepts. They become U+FFFD, everything else passes unchanged.
std::string fXmlSafe(const std::string& value);
// True for ASCII text without such characters, which fXmlSafe passes unchanged.
bool fIsPlainAscii(std::string_view value);

// Rows carry each field as an attribute named after it, so a field name must be an XML name that
// windows-1250 can hold (a character reference is not allowed inside a name). Raises
// std::runtime_error naming the field when it is not.
void pFieldNameCheck(std::string_view name);

class TDatapacketText {
  public:
    // The declaration, DATAPACKET with METADATA for the fields, and the start of ROWDATA. Refuses
    // field names that pFieldNameCheck refuses.
    explicit TDatapacketText(const std::vector<TFieldDef>& fields);
    // The same for the file at path, written as the rows come (through a temporary beside it), so
    // that the text is never held whole; pSave must then name the same path.
    TDatapacketText(const std::vector<TFieldDef>& fields, const std::string& path);

    // A ROW, then its attributes (UTF-8 values) in the order written, then the end of the ROW.
    // pAttribute refuses names as pFieldNameCheck does.
    void pRowOpen();
    void pAttribute(std::string_view name, std::string_view value);
    void pRowClose();

    // Ends the document (no rows may follow) and replaces the file atomically; raises
    // std::runtime_error naming the file when it cannot be written (also when an earlier part of
    // the text could not be).
    void pSave(const std::string& path);

  private:
    void pValueAppend(std::string_view utf8);

    std::string text_; // the whole text, or the part not yet handed to file_
    std::unique_ptr<TAtomicFileWriter> file_;
    bool hasRows_ = false;
    bool finished_ = false;
};

} // namespace qel
