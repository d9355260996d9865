#include "install/HtmlSerialize.h"

#include "common/AsciiCase.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace qel {

namespace {

bool fIsHtml(const GumboNode& element) {
    return element.v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

bool fIsElement(const GumboNode& node) {
    return node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE;
}

// Elements that have no end tag and no children in the serialization.
bool fSerializesAsVoid(const GumboNode& element) {
    if (!fIsHtml(element)) return false;
    switch (element.v.element.tag) {
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BASEFONT:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_WBR:
        return true;
    default:
        return false;
    }
}

// Children of these are written as they stand. The tree is parsed with scripting off (gumbo knows
// no scripting), so noscript holds parsed markup and is not among them.
bool fHoldsRawText(const GumboNode& element) {
    if (!fIsHtml(element)) return false;
    switch (element.v.element.tag) {
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_PLAINTEXT:
        return true;
    default:
        return false;
    }
}

// The name of an element gumbo has no tag for, read from its start tag in the source as the
// tokenizer reads it.
std::string fNameFromSource(const GumboStringPiece& startTag) {
    std::string_view text(startTag.data ? startTag.data : "", startTag.length);
    if (text.starts_with('<')) text.remove_prefix(1);
    std::string name;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '/' || c == '>') break;
        if (c == '\0') {
            name += "\xEF\xBF\xBD";
            continue;
        }
        name += fAsciiLower(c);
    }
    return name;
}

// Writes text with the characters escaped that would otherwise read as markup. In attribute
// values "<" and ">" are escaped as well, as current browsers do, so that a value never reads as
// a tag when the page is parsed again.
void pEscapedAppend(std::string& out, std::string_view text, bool attribute) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view entity;
        switch (text[i]) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            if (attribute) entity = "&quot;";
            break;
        case '\xC2':
            if (i + 1 < text.size() && text[i + 1] == '\xA0') entity = "&nbsp;";
            break;
        default:
            break;
        }
        if (entity.empty()) continue;
        out.append(text.substr(run, i - run));
        out += entity;
        if (entity == "&nbsp;") ++i; // the no-break space takes two bytes
        run = i + 1;
    }
    out.append(text.substr(run));
}

std::string_view fAttributeName(const GumboAttribute& attribute) {
    return attribute.name ? std::string_view(attribute.name) : std::string_view();
}

void pStartTagAppend(std::string& out, const GumboNode& element, const std::string& name) {
    out += '<';
    out += name;
    const GumboVector& attributes = element.v.element.attributes;
    for (unsigned i = 0; i < attributes.length; ++i) {
        const auto& attribute = *static_cast<const GumboAttribute*>(attributes.data[i]);
        const std::string_view local = fAttributeName(attribute);
        out += ' ';
        switch (attribute.attr_namespace) {
        case GUMBO_ATTR_NAMESPACE_XML:
            out += "xml:";
            break;
        case GUMBO_ATTR_NAMESPACE_XLINK:
            out += "xlink:";
            break;
        case GUMBO_ATTR_NAMESPACE_XMLNS:
            if (local != "xmlns") out += "xmlns:";
            break;
        case GUMBO_ATTR_NAMESPACE_NONE:
            break;
        }
        out += local;
        out += "=\"";
        pEscapedAppend(out, attribute.value ? attribute.value : "", true);
        out += '"';
    }
    out += '>';
}

const GumboVector& fChildren(const GumboNode& node) {
    return node.type == GUMBO_NODE_DOCUMENT ? node.v.document.children : node.v.element.children;
}

} // namespace

std::string fTagName(const GumboNode& element) {
    const GumboElement& e = element.v.element;
    std::string name = e.tag == GUMBO_TAG_UNKNOWN ? fNameFromSource(e.original_tag)
                                                  : std::string(gumbo_normalized_tagname(e.tag));
    if (e.tag_namespace == GUMBO_NAMESPACE_SVG) {
        const GumboStringPiece piece{name.data(), name.size()};
        if (const char* adjusted = gumbo_normalize_svg_tagname(&piece)) name = adjusted;
    }
    return name;
}

std::string fInnerHtml(const GumboNode& node, std::size_t byteLimit) {
    std::string out;
    if (node.type != GUMBO_NODE_DOCUMENT && !fIsElement(node)) return out;
    struct TOpen {
        const GumboNode* node;
        std::string name; // for the end tag; empty for an element written without its tags
        unsigned next = 0;
        bool written = true; // with its tags
        // Its text is written as it stands: only inside the tags of the element that holds it, as
        // without them it would read as markup.
        bool raw = false;
    };
    std::vector<TOpen> open;
    open.push_back({&node, {}, 0, false, fIsElement(node) && fHoldsRawText(node)});
    std::size_t depth = 0; // of the elements written with their tags
    while (!open.empty() && out.size() <= byteLimit) {
        TOpen& top = open.back();
        const GumboVector& children = fChildren(*top.node);
        if (top.next == children.length) {
            if (top.written) {
                out += "</";
                out += top.name;
                out += '>';
                --depth;
            }
            open.pop_back();
            continue;
        }
        const GumboNode& child = *static_cast<const GumboNode*>(children.data[top.next++]);
        const bool raw = top.raw;
        switch (child.type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const bool isVoid = fSerializesAsVoid(child);
            const bool written = isVoid || depth < kInnerHtmlDepthCap;
            std::string name;
            if (written) {
                name = fTagName(child);
                pStartTagAppend(out, child, name);
            }
            if (!isVoid) {
                open.push_back({&child, std::move(name), 0, written, written && fHoldsRawText(child)});
                if (written) ++depth;
            }
            break;
        }
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA: {
            const std::string_view text = child.v.text.text ? child.v.text.text : "";
            if (raw)
                out += text;
            else
                pEscapedAppend(out, text, false);
            break;
        }
        case GUMBO_NODE_COMMENT:
            out += "<!--";
            out += child.v.text.text ? child.v.text.text : "";
            out += "-->";
            break;
        case GUMBO_NODE_DOCUMENT:
            break;
        }
    }
    return out;
}

} // namespace qel
