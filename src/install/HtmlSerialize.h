#pragma once
// innerHTML of a parsed element by the HTML fragment serialization algorithm. Gumbo builds the
// tree a browser builds but writes none back, and the source text between an element's tags is not
// its innerHTML once the parser has closed elements implicitly or repaired misnested ones.
#include <gumbo.h>

#include <cstddef>
#include <limits>
#include <string>

namespace qel {

// How deep elements nest in a serialization. Deeper ones are written without their tags, their
// contents in their place as text: a view that lays out nested elements recursively must not be
// handed a page a server nested thousands of levels deep.
inline constexpr std::size_t kInnerHtmlDepthCap = 256;

// The serialization of node's children (a template element's contents for a template), nested at
// most kInnerHtmlDepthCap deep. Works without recursion, so the depth of the tree does not matter.
// Stops once the text is longer than byteLimit: a longer result says the whole one is too long.
std::string fInnerHtml(const GumboNode& node,
                       std::size_t byteLimit = std::numeric_limits<std::size_t>::max());

// The element's name as serialization writes it: lower case for HTML, the adjusted camel case of
// SVG names ("foreignObject").
std::string fTagName(const GumboNode& element);

} // namespace qel
