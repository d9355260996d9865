#pragma once
// A fetched notes page as the window walks it: the elements of its body in document order, as a
// browser's body.all lists them, each with its id, class attribute and inner HTML.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct GumboInternalNode;

namespace qel {

class TNotesDocument {
  public:
    // The empty document a failed fetch completes with.
    TNotesDocument();
    ~TNotesDocument();
    TNotesDocument(TNotesDocument&&) noexcept;
    TNotesDocument& operator=(TNotesDocument&&) noexcept;

    // Decodes the bytes by responseCharset (the Content-Type charset; empty when the response named
    // none), else by the first meta tag that names a known charset, else valid UTF-8 as UTF-8 and
    // anything else as windows-1250; then parses them as a browser does.
    static TNotesDocument fParse(std::string_view bytes, std::string_view responseCharset);

    std::size_t fLength() const { return all_.size(); }
    std::string_view fId(std::size_t index) const;
    std::string_view fClassName(std::size_t index) const;
    // Serialized on request: the window reads it only for the sections it takes.
    std::string fInnerHtml(std::size_t index) const;

    // The encoding the page was read in ("UTF-8", "windows-1250", ...); empty for the empty document.
    const std::string& fEncoding() const { return encoding_; }

  private:
    struct TTree;
    std::unique_ptr<TTree> tree_;
    std::vector<const GumboInternalNode*> all_;
    std::string encoding_;
};

} // namespace qel
