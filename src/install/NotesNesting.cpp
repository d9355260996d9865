/*
 * Measures how deep a page's elements would nest, in one pass over its text and without building a
 * tree. The scanner steps from one '<' to the next and reads the tags; the nesting model applies
 * them to a stack of open elements and a list of formatting elements waiting to be reopened. What
 * a start tag returns tells the loop whether to read on as markup, skip raw text or stop. The
 * result is the largest count of open and waiting elements together, and the scan ends early once
 * that passes the limit.
 */
#include "install/NotesNesting.h"

#include "common/AsciiCase.h"

#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qel {

namespace {

using TNames = std::span<const std::string_view>;

// These hold no contents, so outside svg and math they are never put on the stack and add no
// depth.
constexpr std::string_view kVoid[] = {"area",  "base",  "basefont", "bgsound", "br",    "col",    "embed",
                                      "frame", "hr",    "image",    "img",     "input", "keygen", "link",
                                      "meta",  "param", "source",   "track",   "wbr"};
// Their contents are text up to their own end tag (outside svg and math).
constexpr std::string_view kRawText[] = {"iframe", "noembed",  "noframes", "script",
                                         "style",  "textarea", "title",    "xmp"};
// Closed by something else, these open again at the next text or tag.
constexpr std::string_view kFormatting[] = {"a",    "b", "big",   "code",   "em",     "font", "i",
                                            "nobr", "s", "small", "strike", "strong", "tt",   "u"};
// Closing these forgets the formatting elements opened inside them.
constexpr std::string_view kMarker[] = {"applet", "caption", "marquee", "object", "td", "template", "th"};
// An end tag without a scope of its own, such as that of b or span, searches no further down than
// one of these. A list item's search stops at them too, except at address, div and p.
constexpr std::string_view kSpecial[] = {"address",    "annotation-xml",
                                         "applet",     "area",
                                         "article",    "aside",
                                         "base",       "basefont",
                                         "bgsound",    "blockquote",
                                         "body",       "br",
                                         "button",     "caption",
                                         "center",     "col",
                                         "colgroup",   "dd",
                                         "desc",       "details",
                                         "dir",        "div",
                                         "dl",         "dt",
                                         "embed",      "fieldset",
                                         "figcaption", "figure",
                                         "footer",     "foreignobject",
                                         "form",       "frame",
                                         "frameset",   "h1",
                                         "h2",         "h3",
                                         "h4",         "h5",
                                         "h6",         "head",
                                         "header",     "hgroup",
                                         "hr",         "html",
                                         "iframe",     "img",
                                         "input",      "isindex",
                                         "li",         "link",
                                         "listing",    "main",
                                         "marquee",    "menu",
                                         "menuitem",   "meta",
                                         "mi",         "mn",
                                         "mo",         "ms",
                                         "mtext",      "nav",
                                         "noembed",    "noframes",
                                         "noscript",   "object",
                                         "ol",         "p",
                                         "param",      "plaintext",
                                         "pre",        "script",
                                         "section",    "select",
                                         "source",     "style",
                                         "summary",    "table",
                                         "tbody",      "td",
                                         "template",   "textarea",
                                         "tfoot",      "th",
                                         "thead",      "title",
                                         "tr",         "track",
                                         "ul",         "wbr",
                                         "xmp"};
// An end tag looks for its element no further down than these. The union of the parser's scopes:
// stopping early leaves more open, never fewer.
constexpr std::string_view kScope[] = {"annotation-xml",
                                       "applet",
                                       "button",
                                       "caption",
                                       "desc",
                                       "foreignobject",
                                       "html",
                                       "marquee",
                                       "mi",
                                       "mn",
                                       "mo",
                                       "ms",
                                       "mtext",
                                       "object",
                                       "ol",
                                       "table",
                                       "td",
                                       "template",
                                       "th",
                                       "title",
                                       "ul"};
// Bounds the search for table parts, so a row or cell tag in an inner table cannot close a row or
// cell of the outer one.
constexpr std::string_view kTableScope[] = {"html", "table", "template"};
// End tags of these search down to kTableScope instead of kScope, so they pass over elements such
// as ul or button left open in a cell.
constexpr std::string_view kTableParts[] = {"caption", "colgroup", "table", "tbody", "td",
                                            "tfoot",   "th",       "thead", "tr"};
// A start tag of one of these first closes an open p in scope, so a run of unclosed paragraphs
// stays one level deep instead of growing by one each.
constexpr std::string_view kClosesP[] = {
    "address", "article",  "aside",      "blockquote", "center", "details", "dialog",  "dir",  "div",
    "dl",      "fieldset", "figcaption", "figure",     "footer", "form",    "h1",      "h2",   "h3",
    "h4",      "h5",       "h6",         "header",     "hgroup", "hr",      "listing", "main", "menu",
    "nav",     "ol",       "p",          "plaintext",  "pre",    "section", "summary", "ul",   "xmp"};
// An end tag of any of these closes the nearest open heading of whatever level: a h1 is closed by
// the end tag of h2.
constexpr std::string_view kHeadings[] = {"h1", "h2", "h3", "h4", "h5", "h6"};
// End tags the parser closes through whatever lies above, within a scope.
constexpr std::string_view kScopedEnd[] = {
    "address",  "applet",  "article", "aside",   "blockquote", "button",  "caption", "center",   "colgroup",
    "dd",       "details", "dialog",  "dir",     "div",        "dl",      "dt",      "fieldset", "figcaption",
    "figure",   "footer",  "form",    "h1",      "h2",         "h3",      "h4",      "h5",       "h6",
    "header",   "hgroup",  "li",      "listing", "main",       "marquee", "menu",    "nav",      "object",
    "ol",       "p",       "pre",     "section", "select",     "summary", "table",   "tbody",    "td",
    "template", "tfoot",   "th",      "thead",   "tr",         "ul"};
// Inside svg or math, these leave it.
constexpr std::string_view kBreakout[] = {
    "b",     "big",   "blockquote", "body",   "br",   "center", "code",  "dd", "div",  "dl",   "dt",
    "em",    "embed", "h1",         "h2",     "h3",   "h4",     "h5",    "h6", "head", "hr",   "i",
    "img",   "li",    "listing",    "menu",   "meta", "nobr",   "ol",    "p",  "pre",  "ruby", "s",
    "small", "span",  "strike",     "strong", "sub",  "sup",    "table", "tt", "u",    "ul",   "var"};
// Elements of svg and math whose contents are HTML again.
constexpr std::string_view kIntegration[] = {
    "annotation-xml", "desc", "foreignobject", "mi", "mn", "mo", "ms", "mtext", "title"};

bool fIn(std::string_view name, TNames names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// One bit for each list above, so that a name's membership in all of them fits one number and is
// tested with a single mask.
enum TKind : unsigned {
    kIsVoid = 1u << 0,
    kIsRawText = 1u << 1,
    kIsFormatting = 1u << 2,
    kIsMarker = 1u << 3,
    kIsSpecial = 1u << 4,
    kIsScope = 1u << 5,
    kIsTableScope = 1u << 6,
    kIsTablePart = 1u << 7,
    kIsClosingP = 1u << 8,
    kIsHeading = 1u << 9,
    kIsBreakout = 1u << 10,
    kIsIntegration = 1u << 11,
    kIsScopedEnd = 1u << 12,
};

// What the parser's rules say of an element name; looked up once per tag.
unsigned fKinds(std::string_view name) {
    // Built on the first call and only read afterwards. The keys are views of the literals above,
    // which last as long as the program.
    static const std::unordered_map<std::string_view, unsigned> kinds = [] {
        std::unordered_map<std::string_view, unsigned> map;
        const std::pair<TNames, unsigned> sets[] = {{kVoid, kIsVoid},
                                                    {kRawText, kIsRawText},
                                                    {kFormatting, kIsFormatting},
                                                    {kMarker, kIsMarker},
                                                    {kSpecial, kIsSpecial},
                                                    {kScope, kIsScope},
                                                    {kTableScope, kIsTableScope},
                                                    {kTableParts, kIsTablePart},
                                                    {kClosesP, kIsClosingP},
                                                    {kHeadings, kIsHeading},
                                                    {kBreakout, kIsBreakout},
                                                    {kIntegration, kIsIntegration},
                                                    {kScopedEnd, kIsScopedEnd}};
        // A name in several lists gathers all their bits: td ends up as marker, special, scope,
        // table part and scoped end.
        for (const auto& [names, kind] : sets)
            for (std::string_view n : names)
                map[n] |= kind;
        return map;
    }();
    const auto found = kinds.find(name);
    // A name in no list gets 0: it opens as an ordinary element that neither bounds a search nor
    // is reopened.
    return found == kinds.end() ? 0u : found->second;
}

bool fIsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool fIsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The namespace of an open element.
constexpr char kHtml = 'h';
constexpr char kSvg = 's';
constexpr char kMath = 'm';

// A tag as the scanner read it. The name is in lower case, as the lists and the comparisons need
// it; attributes are passed over and not kept.
struct TTag {
    std::string name;
    bool end = false;
    bool selfClosing = false;
};

// The parser's model of the page: its open elements and the formatting elements it will reopen.
class TNesting {
  public:
    explicit TNesting(std::size_t limit) : limit_(limit) {}

    std::size_t fDeepest() const { return deepest_; }
    // A depth equal to the limit still passes; only one more is too deep.
    bool fPastLimit() const { return deepest_ > limit_; }

    // Text brings the waiting formatting elements back onto the stack. The depth does not change,
    // since they were counted while they waited.
    void pText() { pReopen(); }

    // What follows a start tag: markup, text up to the element's end tag, or text to the end.
    enum class TAfter { Markup, RawText, PlainText };

    // Applies one start tag. The implied closes run before the reopening, because closing a p can
    // put formatting elements on the waiting list. With p, b, text, p: the second p moves b to the
    // list and closes the first p, then opens with b still waiting, so the count stays 1 + 1 = 2.
    TAfter fStartTag(const TTag& tag) {
        // Compared as views, which tell names of other lengths apart at once.
        const std::string_view name = tag.name;
        const unsigned kinds = fKinds(name);
        if (fInForeign()) {
            // Within svg and math an element takes the namespace of the one on top, and a
            // self-closing slash really closes it. In HTML the slash is ignored, so a self-closed
            // div stays open.
            if (!(kinds & kIsBreakout)) {
                pReopen();
                if (!tag.selfClosing) pPush(tag.name, kinds, open_.back().ns);
                return TAfter::Markup;
            }
            // A breakout tag closes foreign elements until an HTML element or an integration point
            // is on top, or the stack is empty. With svg, g, div: g and svg are popped and div is
            // then handled as HTML.
            while (fInForeign())
                pPopTop();
        }
        // The page's own frame is left out of the count, so the depth is that of the elements
        // within the body or head.
        if (name == "html" || name == "head" || name == "body") return TAfter::Markup;
        if (name == "svg" || name == "math") {
            pReopen();
            if (!tag.selfClosing) pPush(tag.name, kinds, name == "svg" ? kSvg : kMath);
            return TAfter::Markup;
        }
        pImpliedClose(name, kinds);
        // Special elements open without the formatting reopened (reopening fewer leaves them counted).
        if (!(kinds & kIsSpecial)) pReopen();
        // Cells and rows outside their row and body get them from the parser.
        if (name == "td" || name == "th") {
            // The two checks build on each other: a td straight in a table finds table on top and
            // pushes tbody, then finds tbody on top and pushes tr. Table, tbody, tr and td make a
            // depth of 4 from two tags.
            if (fTopIs("table")) pPush("tbody", fKinds("tbody"), kHtml);
            if (fTopIs("tbody") || fTopIs("thead") || fTopIs("tfoot")) pPush("tr", fKinds("tr"), kHtml);
        } else if (name == "tr" && fTopIs("table")) {
            pPush("tbody", fKinds("tbody"), kHtml);
        } else if (name == "col" && fTopIs("table")) {
            pPush("colgroup", fKinds("colgroup"), kHtml);
        }
        // Tested only after the closes and insertions above, because a void tag can cause them
        // too: hr closes an open p, and col leaves a colgroup open.
        if (kinds & kIsVoid) return TAfter::Markup;
        // In a select or a frameset the parser ignores most of these, and reads on as markup.
        const bool ignoring = selects_ > 0 || framesets_ > 0;
        // The element is not pushed: its contents hold no tags, and the caller skips them up to
        // its end tag.
        if ((kinds & kIsRawText) && !ignoring) return TAfter::RawText;
        pPush(tag.name, kinds, kHtml);
        return name == "plaintext" && !ignoring ? TAfter::PlainText : TAfter::Markup;
    }

    // Closes the element the tag names, with everything above it, if the search down the stack
    // reaches it before a boundary. Otherwise the stack stays as it is.
    void pEndTag(std::string_view name) {
        // The start tags of html, head and body open nothing in HTML, so there is nothing to close
        // here, and br has no contents.
        if (name == "html" || name == "head" || name == "body" || name == "br") return;
        const unsigned kinds = fKinds(name);
        if (!(kinds & kIsScopedEnd)) {
            // A formatting element closed from outside is forgotten; one below a special element
            // is moved by the parser, which leaves no more open than before.
            for (std::size_t i = open_.size(); i-- > 0;) {
                if (open_[i].name == name) return pPopThrough(i);
                if (open_[i].kinds & kIsSpecial) break;
            }
            // With p, b and the end tag of p, b is waiting; its own end tag then finds it nowhere
            // on the stack and takes it off the list, so later text does not bring it back. An
            // element still open further down is left alone.
            if (!fOpen(name)) pForget(name);
            return;
        }
        const unsigned scope = (kinds & kIsTablePart) ? kIsTableScope : kIsScope;
        for (std::size_t i = open_.size(); i-- > 0;) {
            // The name is compared before the boundary is tested, since an element can be both:
            // the end tag of table must find the table that also bounds its scope.
            if (open_[i].name == name || ((kinds & kIsHeading) && (open_[i].kinds & kIsHeading)))
                return pPopThrough(i);
            if (open_[i].kinds & scope) return;
        }
    }

  private:
    // An element on the stack or on the waiting list; it keeps its level when it moves between
    // them.
    struct TOpen {
        std::string name;
        unsigned kinds = 0;
        char ns = kHtml;
        std::size_t level = 0; // markers open below it
    };

    // The elements a start tag closes before it opens its own.
    void pImpliedClose(std::string_view name, unsigned kinds) {
        // These do not nest in themselves: a second a closes the first, or takes a waiting one off
        // the list before it could be reopened, so a run of unclosed links does not grow.
        if (name == "a" || name == "nobr" || name == "button") pEndTag(name);
        if (kinds & kIsClosingP) pCloseWithin({"p"}, kIsScope);
        if (name == "li") pCloseListItem({"li"});
        if (name == "dd" || name == "dt") pCloseListItem({"dd", "dt"});
        // Looks only at the top, so it has to follow the closing of p. With h1, p, h2: p is closed
        // first, which brings h1 to the top, and h1 is then closed as well.
        if ((kinds & kIsHeading) && !open_.empty() && (open_.back().kinds & kIsHeading)) pPopTop();
        // A new cell ends the open cell of the same table, and below a new row ends the open row
        // together with its cells; the search stops at the nearest table.
        if (name == "td" || name == "th") pCloseWithin({"td", "th"}, kIsTableScope);
        if (name == "tr") pCloseWithin({"tr"}, kIsTableScope);
        if (name == "tbody" || name == "thead" || name == "tfoot")
            pCloseWithin({"tbody", "thead", "tfoot"}, kIsTableScope);
        // A table straight inside a table ends the outer one.
        if (name == "table" && (fTopIs("table") || fTopIs("tbody") || fTopIs("thead") || fTopIs("tfoot") ||
                                fTopIs("tr") || fTopIs("colgroup")))
            pCloseWithin({"table"}, kIsTableScope);
        // An option is closed before the optgroup check that follows, so a new optgroup can close
        // both the last option and the group around it.
        if ((name == "option" || name == "optgroup") && fTopIs("option")) pPopTop();
        if (name == "optgroup" && fTopIs("optgroup")) pPopTop();
    }

    // Closes the nearest open element with one of the names, unless one with the scope bit comes
    // first; then nothing is closed.
    void pCloseWithin(std::initializer_list<std::string_view> names, unsigned scope) {
        const TNames wanted(names.begin(), names.size());
        for (std::size_t i = open_.size(); i-- > 0;) {
            if (fIn(open_[i].name, wanted)) return pPopThrough(i);
            if (open_[i].kinds & scope) return;
        }
    }

    // Finds the item a new one replaces. With li, div, li the search passes the div and closes the
    // first li; with li, ul, li it stops at ul, so the inner item nests.
    void pCloseListItem(std::initializer_list<std::string_view> names) {
        const TNames wanted(names.begin(), names.size());
        for (std::size_t i = open_.size(); i-- > 0;) {
            if (fIn(open_[i].name, wanted)) return pPopThrough(i);
            const std::string_view n = open_[i].name;
            if ((open_[i].kinds & kIsSpecial) && n != "address" && n != "div" && n != "p") return;
        }
    }

    bool fTopIs(std::string_view name) const { return !open_.empty() && open_.back().name == name; }

    bool fOpen(std::string_view name) const {
        return std::any_of(open_.begin(), open_.end(), [&](const TOpen& e) { return e.name == name; });
    }

    // Asks whether the next tag falls under the svg and math rules. An integration point on top
    // answers no, although it lies in svg or math itself, because its contents are HTML.
    bool fInForeign() const {
        return !open_.empty() && open_.back().ns != kHtml && !(open_.back().kinds & kIsIntegration);
    }

    // The one place where the depth can grow: closing removes an element or moves it to the
    // waiting list, and reopening moves it back, so neither raises the sum.
    void pPush(std::string_view name, unsigned kinds, char ns) {
        TOpen entry;
        entry.kinds = kinds;
        // The bits looked up by name describe HTML elements and are replaced here. An a within svg
        // thus gets 0 and is not reopened as a formatting element.
        if (ns != kHtml) {
            // In svg and math only the integration points count: they are special and bound scopes.
            const bool integration = ns == kSvg
                                         ? (name == "foreignobject" || name == "desc" || name == "title")
                                         : (kinds & kIsIntegration) && name != "title" && name != "desc" &&
                                               name != "foreignobject";
            entry.kinds = integration ? kIsIntegration | kIsSpecial | kIsScope : 0u;
        }
        entry.ns = ns;
        // Taken before the marker count goes up, so a marker does not count itself: a first td has
        // level 0, and a b inside it level 1.
        entry.level = markers_;
        if (entry.kinds & kIsMarker) ++markers_;
        if (ns == kHtml && name == "select") ++selects_;
        if (ns == kHtml && name == "frameset") ++framesets_;
        entry.name = name;
        open_.push_back(std::move(entry));
        // Waiting elements must be counted, as unclosed ones pile up. With p, b, p, b, p, b each
        // new p moves the earlier b elements to the list and the next b reopens them and adds one:
        // the depth is 2, then 3, then 4.
        deepest_ = std::max(deepest_, open_.size() + reopen_.size());
    }

    // Closes the top element; the stack must not be empty. Its counters are taken back by the same
    // conditions under which pPush raised them, and the two have to stay in step.
    void pPopTop() {
        TOpen top = std::move(open_.back());
        open_.pop_back();
        if (top.ns == kHtml && top.name == "select") --selects_;
        if (top.ns == kHtml && top.name == "frameset") --framesets_;
        if (top.kinds & kIsMarker) {
            --markers_;
            // Drops the formatting elements opened inside the marker. When the td from above
            // closes, the count falls to 0 and the b of level 1 goes, while one opened before the
            // td has level 0 and stays.
            std::erase_if(reopen_, [&](const TOpen& e) { return e.level > markers_; });
        } else if (top.kinds & kIsFormatting) {
            reopen_.push_back(std::move(top));
        }
    }

    // Closes the element at index and all above it; that element itself is not reopened.
    void pPopThrough(std::size_t index) {
        while (open_.size() > index + 1)
            pPopTop();
        const bool formatting = open_.back().kinds & kIsFormatting;
        pPopTop();
        // pPopTop has just put the element at the end of the list, as it does with every
        // formatting element. Its own end tag closed it, so it is taken off again; those above it
        // stay on the list and return.
        if (formatting) reopen_.pop_back();
    }

    // Removes only the latest waiting element of that name; earlier ones still come back.
    void pForget(std::string_view name) {
        for (std::size_t i = reopen_.size(); i-- > 0;)
            if (reopen_[i].name == name) {
                reopen_.erase(reopen_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

    void pReopen() {
        for (TOpen& entry : reopen_)
            open_.push_back(std::move(entry));
        reopen_.clear();
    }

    std::size_t limit_;
    std::vector<TOpen> open_;
    std::vector<TOpen> reopen_; // counted as open: they are again at the next text or tag
    // The number of markers on the stack now; it gives a new element its level.
    std::size_t markers_ = 0;
    // The open HTML select elements. While this or the frameset count is above 0, tags such as
    // script or title do not switch the scan to raw text.
    std::size_t selects_ = 0;
    std::size_t framesets_ = 0;
    // Never falls when elements close, so it holds the peak and not the present depth.
    std::size_t deepest_ = 0;
};

// The tag that starts at html[at] ('<'), and where the text after it begins; nothing when the
// '<' starts no tag (a comment, a declaration, or text).
struct TScanner {
    std::string_view html;
    std::size_t at = 0;

    // When the text is not found, the rest of the page is taken as skipped.
    void pSkipPast(std::string_view end) {
        const std::size_t found = html.find(end, at);
        at = found == std::string_view::npos ? html.size() : found + end.size();
    }

    void pSkipComment() {
        at += 4; // "<!--"
        // The shortest comments end at once: "<!-->" here and "<!--->" just below.
        if (html.substr(at).starts_with(">")) {
            at += 1;
            return;
        }
        if (html.substr(at).starts_with("->")) {
            at += 2;
            return;
        }
        // Ends at "-->" or "--!>".
        for (std::size_t dashes = html.find("--", at); dashes != std::string_view::npos;
             dashes = html.find("--", dashes + 1)) {
            const std::string_view after = html.substr(dashes + 2);
            if (after.starts_with(">") || after.starts_with("!>")) {
                at = dashes + 2 + (after[0] == '>' ? 1 : 2);
                return;
            }
        }
        at = html.size();
    }

    // Reads the tag whose name starts at html[at]; at ends after its '>'.
    TTag fTag(bool end) {
        TTag tag;
        tag.end = end;
        while (at < html.size() && !fIsSpace(html[at]) && html[at] != '/' && html[at] != '>')
            tag.name += fAsciiLower(html[at++]);
        // Set only when the last character before '>' is a slash; a space or other character after
        // the slash clears it.
        bool slash = false;
        while (at < html.size()) {
            const char c = html[at];
            if (c == '>') {
                ++at;
                tag.selfClosing = slash;
                return tag;
            }
            slash = c == '/';
            if (c == '=') {
                ++at;
                while (at < html.size() && fIsSpace(html[at]))
                    ++at;
                // A quoted value is jumped over whole, so a '>' inside it does not end the tag.
                // Without a closing quote the tag runs to the end of the page.
                if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
                    const std::size_t close = html.find(html[at], at + 1);
                    at = close == std::string_view::npos ? html.size() : close + 1;
                }
                continue;
            }
            ++at;
        }
        // The page ended within the tag. It is still returned and counted, as not self-closing.
        return tag;
    }

    // Past the end tag of a raw text element: "</" + name followed by a space, '/' or '>'.
    void pSkipRawText(const std::string& name) {
        while (at < html.size()) {
            const std::size_t open = html.find("</", at);
            if (open == std::string_view::npos) break;
            std::size_t i = open + 2;
            std::size_t k = 0;
            while (k < name.size() && i < html.size() && fAsciiLower(html[i]) == name[k]) {
                ++i;
                ++k;
            }
            // The character after the name must end it, or "</scripts" would close a script. A
            // name that ends exactly with the page is accepted.
            if (k == name.size() &&
                (i == html.size() || fIsSpace(html[i]) || html[i] == '/' || html[i] == '>')) {
                // Stops in front of the end tag, which the caller's loop then reads like any
                // other.
                at = open;
                return;
            }
            at = open + 2;
        }
        at = html.size();
    }
};

} // namespace

// A result above the limit says only that the page is too deep, since the rest was not read;
// otherwise it is the peak over the whole page.
std::size_t fNestingDepth(std::string_view html, std::size_t limit) {
    TNesting nesting(limit);
    TScanner scan{html, 0};
    while (scan.at < html.size() && !nesting.fPastLimit()) {
        const std::size_t lt = html.find('<', scan.at);
        // Characters stand before the next tag, or up to the end of the page when there is no
        // further '<'. Spaces count as text here.
        if (lt != scan.at) nesting.pText();
        if (lt == std::string_view::npos) break;
        scan.at = lt;
        const std::string_view rest = html.substr(lt);
        if (rest.starts_with("<!--")) {
            scan.pSkipComment();
        } else if (rest.starts_with("<!") || rest.starts_with("<?")) {
            // A doctype or similar declaration opens nothing and ends at the first '>'.
            scan.pSkipPast(">");
        } else if (rest.size() > 2 && rest[1] == '/' && fIsLetter(rest[2])) {
            scan.at += 2;
            nesting.pEndTag(scan.fTag(true).name);
        } else if (rest.starts_with("</")) {
            // "</" without a letter after it names no element, and is skipped like a declaration.
            scan.pSkipPast(">");
        } else if (rest.size() > 1 && fIsLetter(rest[1])) {
            scan.at += 1;
            const TTag tag = scan.fTag(false);
            const TNesting::TAfter after = nesting.fStartTag(tag);
            // Everything after plaintext is text, so no later tag can change the depth.
            if (after == TNesting::TAfter::PlainText) break;
            if (after == TNesting::TAfter::RawText) scan.pSkipRawText(tag.name);
        } else {
            // A '<' before a digit or a space, say, is plain text; stepping over it keeps the loop
            // moving.
            nesting.pText();
            scan.at += 1;
        }
    }
    return nesting.fDeepest();
}

} // namespace qel
