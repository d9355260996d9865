#pragma once
// innerHTML of a parsed element by the HTML fragment serialization algorithm. Gumbo builds the
// tree a browser builds but writes none back, and the source text between an element's tags is not
// its innerHTML once the parser has closed elements implicitly or repaired misnested ones.
#include <gumbo.h>

#include <string>

namespace qel {

// The serialization of node's children (a template element's contents for a template). Works
// without recursion, so the depth of the tree does not matter.
std::string fInnerHtml(const GumboNode& node);

// The element's name as serialization writes it: lower case for HTML, the adjusted camel case of
// SVG names ("foreignObject").
std::string fTagName(const GumboNode& element);

} // namespace qel
