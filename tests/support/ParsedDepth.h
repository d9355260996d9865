#pragma once
// How deep gumbo nests the elements of a page: the reference the nesting estimate and the
// serializer's cap are measured against. A loop, so hostile depths need no stack.
#include <gumbo.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace qel::test {

enum class TDepthCount {
    BelowBody,     // elements and templates under head or body; html, head and body not counted
    WholeDocument, // every element, html and body included
};

inline std::size_t fParsedDepth(const std::string& html, TDepthCount count) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    const bool belowBody = count == TDepthCount::BelowBody;
    std::size_t deepest = 0;
    std::vector<std::pair<const GumboNode*, std::size_t>> open{{output->root, belowBody ? 0 : 1}};
    while (!open.empty()) {
        const auto [node, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        const GumboVector& children = node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_ELEMENT && !belowBody) {
                open.emplace_back(child, depth + 1);
            } else if (belowBody &&
                       (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE)) {
                const bool frame =
                    child->v.element.tag == GUMBO_TAG_BODY || child->v.element.tag == GUMBO_TAG_HEAD;
                open.emplace_back(child, frame ? 0 : depth + 1);
            }
        }
    }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return deepest;
}

} // namespace qel::test
