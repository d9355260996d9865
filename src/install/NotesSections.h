#pragma once
// Which sections of the version-notes pages describe the versions an update brings, and where
// their links lead.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class TNotesDocument;

// The installation window's values that the notes depend on.
struct TNotesValues {
    std::string webBase; // the web base address, ending with "/"
    std::string xNam;
    std::string xWeb; // current versions' page, relative to webBase
    std::string xWeo; // older versions' page
    std::string xIde;
    std::string xVer;
    std::string xRei;
    std::string xRev;
    std::string xExc;
    std::string xpIde;
    std::string xpVer;
};

// Bytes of UTF-8 text the taken sections may hold, CR LF line ends counted: the version-notes page
// of a whole agenda's history takes well under a tenth of it. A page buffer past it cannot be
// assembled into a page.
inline constexpr std::size_t kNotesPageTextCap = 4 << 20;

// The page buffer's text in bytes, each line with its CR LF.
std::size_t fPageBufferBytes(const std::vector<std::string>& pageBuffer);

// The verdict code read as a decimal integer; 0 when it is not one.
int fVerdictNumber(std::string_view xExc);

// Anchor links of a taken section lead to the maker's page: " target=_blank" (and the quoted form
// the serializer writes) is removed, and href="# becomes href=" + webBase + page + "/#", both
// without regard to letter case.
std::string fLinksRewrite(std::string_view innerHtml, std::string_view webBase, std::string_view page);

// One walk over the elements of one loaded page. The page buffer outlives the walk: sections of the
// older page follow those of the current page.
class TSectionWalk {
  public:
    // page01: 0 for the current page (links lead to xWeb), 1 for the older page (xWeo).
    TSectionWalk(const TNotesValues& values, int page01, std::vector<std::string>& pageBuffer);

    // The inner HTML of a section; it may stop once longer than the limit it is given.
    using TInnerHtml = std::function<std::string(std::size_t byteLimit)>;

    // Takes the element as a section when its id and class mark it as one of a version the update
    // brings. innerHtml is asked for only then. Once the buffer holds kNotesPageTextCap, a taken
    // section only leaves it just past the cap, so that no page is assembled from it and it does
    // not grow further.
    void pSectionTake(std::string_view id, std::string_view className, const TInnerHtml& innerHtml);

    // Every element of the document, in its order.
    void pDocumentWalk(const TNotesDocument& document);

    const std::string& fLastShownVersion() const { return lastShownVersion_; }
    const std::string& fLastSeenVersion() const { return lastSeenVersion_; }
    const std::string& fLastSeenIdentifier() const { return lastSeenIdentifier_; }

  private:
    // Whether key lies after the base and not after the offer, and after the installed key
    // (for verdict 30, which reinstalls, at it or after it).
    bool fWanted(const std::string& key, const std::string& base, const std::string& offer,
                 const std::string& installed) const;
    void pTake(const TInnerHtml& innerHtml, const std::string& version);

    const TNotesValues& values_;
    std::string_view page_;
    std::vector<std::string>& pageBuffer_;
    std::size_t bufferBytes_;
    int verdict_;
    std::string longBase_, longOffer_, longInstalled_; // identifier + version of each
    std::string lastShownVersion_;
    std::string lastSeenVersion_;
    std::string lastSeenIdentifier_;
};

enum class TNotesNext { OlderPage, FinalPage };

// After the current page: whether the older page is loaded, or the notes page is shown already.
TNotesNext fNextAfterCurrentPage(const TNotesValues& values, const TSectionWalk& walk,
                                 std::size_t pageBufferLines);

} // namespace qel
