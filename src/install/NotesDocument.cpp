#include "install/NotesDocument.h"

#include "common/AsciiCase.h"
#include "install/HtmlDecode.h"
#include "install/HtmlSerialize.h"
#include "install/NotesArena.h"
#include "install/NotesNesting.h"

#include <gumbo.h>

#include <optional>
#include <utility>

namespace qel {

// The parsed tree points into the text it was parsed from, and lives in an arena of its own: all
// three live and die together, the tree without a walk over its nodes.
struct TNotesDocument::TTree {
    std::string text;
    TNotesArena arena;
    GumboOutput* output = nullptr;

    explicit TTree(std::string utf8) : text(std::move(utf8)) {
        GumboOptions options = kGumboDefaultOptions;
        options.allocator = &TNotesArena::fAllocateFor;
        options.deallocator = &TNotesArena::pDeallocateFor;
        options.userdata = &arena;
        // Errors are not read; recording them costs time and memory on broken pages.
        options.max_errors = 0;
        output = gumbo_parse_with_options(&options, text.data(), text.size());
    }
    TTree(const TTree&) = delete;
    TTree& operator=(const TTree&) = delete;
};

namespace {

std::string_view fAttribute(const GumboNode& element, const char* name) {
    const GumboAttribute* attribute = gumbo_get_attribute(&element.v.element.attributes, name);
    return attribute && attribute->value ? std::string_view(attribute->value) : std::string_view();
}

bool fIsElement(const GumboNode& node) {
    return node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE;
}

// Every element below root in document order, root excluded. The contents of a template are a
// separate fragment in a browser, so they are left out.
template <typename Visit> void pElementsVisit(const GumboNode& root, Visit&& visit) {
    std::vector<std::pair<const GumboNode*, unsigned>> open{{&root, 0}};
    while (!open.empty()) {
        auto& [node, next] = open.back();
        const GumboVector& children =
            node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
        if (next == children.length || (node != &root && node->type == GUMBO_NODE_TEMPLATE)) {
            open.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(children.data[next++]);
        if (!fIsElement(*child)) continue;
        if (!visit(*child)) return;
        open.emplace_back(child, 0);
    }
}

// The body, or the frameset that stands in its place.
const GumboNode* fBody(const GumboOutput& output) {
    if (!output.root || !fIsElement(*output.root)) return nullptr;
    const GumboVector& children = output.root->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag_namespace == GUMBO_NAMESPACE_HTML &&
            (child->v.element.tag == GUMBO_TAG_BODY || child->v.element.tag == GUMBO_TAG_FRAMESET))
            return child;
    }
    return nullptr;
}

// The encoding the first meta element with a known charset names, as a browser switches to it.
std::optional<std::string> fEncodingOfMeta(const GumboOutput& output) {
    std::optional<std::string> found;
    pElementsVisit(*output.document, [&](const GumboNode& element) {
        if (element.v.element.tag != GUMBO_TAG_META ||
            element.v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
            return true;
        std::string label(fAttribute(element, "charset"));
        if (label.empty() && fSameIgnoringAsciiCase(fAttribute(element, "http-equiv"), "content-type"))
            label = fCharsetInContentType(fAttribute(element, "content"));
        found = fEncodingOfLabel(label);
        // A page can only have been read as bytes, so a UTF-16 label means UTF-8.
        if (found && found->starts_with("UTF-16")) found = "UTF-8";
        return !found.has_value();
    });
    return found;
}

} // namespace

TNotesDocument::TNotesDocument() = default;
TNotesDocument::~TNotesDocument() = default;
TNotesDocument::TNotesDocument(TNotesDocument&&) noexcept = default;
TNotesDocument& TNotesDocument::operator=(TNotesDocument&&) noexcept = default;

std::unique_ptr<TNotesDocument::TTree> TNotesDocument::fTreeOf(std::string text) {
    if (fNestingDepth(text, kNotesNestingCap) > kNotesNestingCap) return nullptr;
    return std::make_unique<TTree>(std::move(text));
}

TNotesDocument TNotesDocument::fParse(std::string_view bytes, std::string_view responseCharset) {
    TNotesDocument document;
    std::optional<std::string> encoding = fEncodingOfLabel(responseCharset);
    const bool certain = encoding.has_value();
    if (!certain) encoding = fEncodingSniffed(bytes);
    document.encoding_ = *encoding;
    auto tree = fTreeOf(fDecodeAs(bytes, *encoding));
    if (tree && !certain) {
        // Tags are ASCII in every encoding a page may use, so the meta tags of the tentative
        // reading are those of the page; a different charset there means reading it again.
        const std::optional<std::string> declared = fEncodingOfMeta(*tree->output);
        if (declared && *declared != *encoding) {
            document.encoding_ = *declared;
            tree = fTreeOf(fDecodeAs(bytes, *declared));
        }
    }
    if (!tree) {
        document.refused_ = true;
        return document;
    }
    if (const GumboNode* body = fBody(*tree->output)) {
        pElementsVisit(*body, [&](const GumboNode& element) {
            document.all_.push_back(&element);
            return true;
        });
    }
    document.tree_ = std::move(tree);
    return document;
}

std::string_view TNotesDocument::fId(std::size_t index) const {
    return fAttribute(*all_.at(index), "id");
}

std::string_view TNotesDocument::fClassName(std::size_t index) const {
    return fAttribute(*all_.at(index), "class");
}

std::string TNotesDocument::fInnerHtml(std::size_t index, std::size_t byteLimit) const {
    return qel::fInnerHtml(*all_.at(index), byteLimit);
}

} // namespace qel
