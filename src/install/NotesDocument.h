#pragma once
// A fetched notes page as the window walks it: the elements of its body in document order, as a
// browser's body.all lists them, each with its id, class attribute and inner HTML.
#include <cstddef>
#include <limits>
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
    // anything else as windows-1250; then parses them as a browser does. A page whose elements
    // would nest deeper than kNotesNestingCap is not parsed: it is refused, with no elements.
    static TNotesDocument fParse(std::string_view bytes, std::string_view responseCharset);

    // The page was refused unparsed; the window takes it for a page that did not load.
    bool fRefused() const { return refused_; }

    std::size_t fLength() const { return all_.size(); }
    std::string_view fId(std::size_t index) const;
    std::string_view fClassName(std::size_t index) const;
    // Serialized on request: the window reads it only for the sections it takes. Stops once longer
    // than byteLimit.
    std::string fInnerHtml(std::size_t index,
                           std::size_t byteLimit = std::numeric_limits<std::size_t>::max()) const;

    // The encoding the page was read in ("UTF-8", "windows-1250", ...); empty for the empty document.
    const std::string& fEncoding() const { return encoding_; }

  private:
    struct TTree;
    // The page's text parsed, unless its elements nest too deep for the parser's time to stay short.
    static std::unique_ptr<TTree> fTreeOf(std::string text);

    std::unique_ptr<TTree> tree_;
    std::vector<const GumboInternalNode*> all_;
    std::string encoding_;
    bool refused_ = false;
};

} // namespace qel
