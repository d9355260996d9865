/*
 * Picks the sections of a loaded notes page whose version lies in the range of the update and
 * collects their HTML, with links redirected, in a buffer shared between pages. A walk hands each
 * element to pSectionTake, which reads a version out of the id, tests it with fWanted and lets
 * pTake fetch and store the content. The walk also remembers the last version it met, wanted or
 * not. fNextAfterCurrentPage needs that, so it must be called after the walk of the current page.
 */
#include "install/NotesSections.h"

#include "analysis/VersionRules.h"
#include "common/AsciiCase.h"
#include "common/Text.h"
#include "install/NotesDocument.h"

#include <algorithm>
#include <charconv>

namespace qel {

namespace {

// Looked for as one run of text within the class attribute, so the words must stand in this order,
// in this case and with single spaces.
const std::string_view kSectionClass = "section mcb-section mcb-section";

bool fIsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Position of pattern (lower case ASCII) in text from pos on, ignoring ASCII letter case.
std::size_t fFindIgnoringCase(std::string_view text, std::string_view pattern, std::size_t pos) {
    if (pattern.size() > text.size()) return std::string_view::npos;
    for (std::size_t i = pos; i + pattern.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < pattern.size() && fAsciiLower(text[i + k]) == pattern[k])
            ++k;
        if (k == pattern.size()) return i;
    }
    return std::string_view::npos;
}

// The search runs over the source, not the output, so inserted text is not searched again, and
// what lies between matches keeps its letter case. An empty pattern would never advance.
std::string fReplaceIgnoringCase(std::string_view text, std::string_view pattern, std::string_view by) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = fFindIgnoringCase(text, pattern, 0); at != std::string_view::npos;
         at = fFindIgnoringCase(text, pattern, from)) {
        out.append(text.substr(from, at - from));
        out += by;
        from = at + pattern.size();
    }
    out.append(text.substr(from));
    return out;
}

} // namespace

std::size_t fPageBufferBytes(const std::vector<std::string>& pageBuffer) {
    std::size_t bytes = 0;
    for (const std::string& line : pageBuffer)
        bytes += line.size() + 2;
    return bytes;
}

// "30" and "+30" give 30, "-5" gives -5; "30x", " 30", an empty text and a number too large for
// int give 0.
int fVerdictNumber(std::string_view xExc) {
    std::string_view digits = xExc;
    if (digits.starts_with('+')) {
        digits.remove_prefix(1); // from_chars takes a minus only
        // Without this, "+-5" would lose its plus and be read as -5.
        if (digits.starts_with('-')) return 0;
    }
    int value = 0;
    const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (fault != std::errc() || end != digits.data() + digits.size()) return 0;
    return value;
}

std::string fLinksRewrite(std::string_view innerHtml, std::string_view webBase, std::string_view page) {
    // The browser control wrote the attribute unquoted; our serializer quotes every value.
    std::string text = fReplaceIgnoringCase(innerHtml, " target=_blank", "");
    text = fReplaceIgnoringCase(text, " target=\"_blank\"", "");
    std::string anchor = "href=\"";
    anchor += webBase;
    anchor += page;
    anchor += "/#";
    // The pattern ends at the hash, so the anchor's name is kept: with webBase "B/" and page "p",
    // href="#x" becomes href="B/p/#x".
    return fReplaceIgnoringCase(text, "href=\"#", anchor);
}

// The walk keeps a reference to values and a view of one of its strings, so values must outlive it
// unchanged. The byte count starts from what the buffer already holds, which makes the cap span
// both pages.
TSectionWalk::TSectionWalk(const TNotesValues& values, int page01, std::vector<std::string>& pageBuffer)
    : values_(values), page_(page01 == 0 ? values.xWeb : values.xWeo), pageBuffer_(pageBuffer),
      bufferBytes_(fPageBufferBytes(pageBuffer)), verdict_(fVerdictNumber(values.xExc)),
      longBase_(values.xRei + values.xRev), longOffer_(values.xIde + values.xVer),
      longInstalled_(values.xpIde + values.xpVer) {}

bool TSectionWalk::fWanted(const std::string& key, const std::string& base, const std::string& offer,
                           const std::string& installed) const {
    // With base "1201", offer "1205" and installed "1203", a verdict below 30 takes "1204" and
    // "1205", and verdict 30 takes "1203" as well. A verdict above 30 takes nothing.
    if (fOrdinalCompare(key, base) <= 0 || fOrdinalCompare(key, offer) > 0) return false;
    const int againstInstalled = fOrdinalCompare(key, installed);
    return (verdict_ < 30 && againstInstalled > 0) || (verdict_ == 30 && againstInstalled >= 0);
}

void TSectionWalk::pTake(const TInnerHtml& innerHtml, const std::string& version) {
    // Set ahead of the cap test, so the last wanted version is known even when its text is
    // dropped.
    lastShownVersion_ = version;
    if (bufferBytes_ > kNotesPageTextCap) return; // past the cap already: nothing more is kept
    const std::size_t room = kNotesPageTextCap - bufferBytes_;
    std::string line = innerHtml(room);
    if (line.size() <= room) line = fLinksRewrite(line, values_.webBase, page_);
    // Not an else of the line above, because rewriting links can lengthen a line that fitted. With
    // room 10, a line of 9 bytes stays whole and counts 11, and one of 30 is cut to 11 or slightly
    // more and counts at least 13; both push the count past the cap.
    if (line.size() + 2 > room) {
        // Just past the cap, cut at a character's end so that the buffer stays UTF-8.
        std::size_t cut = std::min(line.size(), room + 1);
        while (cut < line.size() && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            ++cut;
        line.resize(cut);
    }
    // Counts the same two bytes per line as fPageBufferBytes, and must read the size before the
    // line is moved away.
    bufferBytes_ += line.size() + 2;
    pageBuffer_.push_back(std::move(line));
}

void TSectionWalk::pSectionTake(std::string_view id, std::string_view className,
                                const TInnerHtml& innerHtml) {
    if (id.empty() || id == "vNew" || className.find(kSectionClass) == std::string_view::npos) return;
    // Positions count characters, as the maker's ids were written for.
    const std::u32string wide = fIsAscii(id) ? std::u32string(id.begin(), id.end()) : fUtf8ToU32(id);
    const std::size_t length = wide.size();
    // Short form: one leading character, then the version, so "v1205" gives "1205". Ids of 7 to 11
    // characters match neither form and leave no trace.
    if (length == 5 || length == 6) {
        const std::string version = fU32ToUtf8(std::u32string_view(wide).substr(1));
        if (fWanted(version, values_.xRev, values_.xVer, values_.xpVer)) pTake(innerHtml, version);
        // Recorded for unwanted sections too, since it tells how far back the page reaches.
        lastSeenVersion_ = version;
    } else if (length >= 12 && length <= 20) {
        // Long form: "abc1234-1205" gives identifier "12340" from characters 3 to 6 and version
        // "1205" from character 8 on, counted from 0. The key compared is "123401205".
        const std::string identifier = fU32ToUtf8(std::u32string_view(wide).substr(3, 4)) + "0";
        const std::string version = fU32ToUtf8(std::u32string_view(wide).substr(8));
        if (fWanted(identifier + version, longBase_, longOffer_, longInstalled_)) pTake(innerHtml, version);
        lastSeenIdentifier_ = identifier;
        lastSeenVersion_ = version;
    }
}

void TSectionWalk::pDocumentWalk(const TNotesDocument& document) {
    // The number of elements is read once, as the page's own walk did.
    const std::size_t length = document.fLength();
    for (std::size_t i = 0; i < length; ++i)
        pSectionTake(document.fId(i), document.fClassName(i),
                     [&](std::size_t byteLimit) { return document.fInnerHtml(i, byteLimit); });
}

TNotesNext fNextAfterCurrentPage(const TNotesValues& values, const TSectionWalk& walk,
                                 std::size_t pageBufferLines) {
    if ((pageBufferLines >= 1 && fVerdictNumber(values.xExc) >= 30) || values.xWeo.empty())
        return TNotesNext::FinalPage;
    // An installed version before the last one seen means the page stopped short of it: installed
    // "1201" with last seen "1203" loads the older page, with "1201" it does not. If no section
    // was seen, the last version is empty, nothing sorts before it, and the final page follows.
    const bool older = walk.fLastSeenIdentifier().empty()
                           ? fOrdinalCompare(values.xpVer, walk.fLastSeenVersion()) < 0
                           : fOrdinalCompare(values.xpIde + values.xpVer,
                                             walk.fLastSeenIdentifier() + walk.fLastSeenVersion()) < 0;
    return older ? TNotesNext::OlderPage : TNotesNext::FinalPage;
}

} // namespace qel
