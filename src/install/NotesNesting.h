#pragma once
// How deep the elements of a page will nest, estimated from its tags before the parser sees it.
// The parser walks its stack of open elements for most tags and for text inside formatting
// elements, so its time grows with the tokens times that depth: 200,000 unclosed divs take minutes.
// A page nested deeper than a notes page ever is, is not parsed at all.
#include <cstddef>
#include <string_view>

namespace qel {

// Open elements a notes page may reach. The maker's pages stay under a tenth of it; at it, a page
// of the largest size fetched parses in a few seconds whatever its tags.
inline constexpr std::size_t kNotesNestingCap = 512;

// The deepest nesting of elements in html, or a number above limit as soon as it passes limit.
// It follows the parser's rules where they close elements (end tags within their scope, the
// elements a new one closes, formatting elements that reopen), and where it cannot tell it counts
// deeper, never shallower, than the parser nests, so that no page passes it and then takes long.
std::size_t fNestingDepth(std::string_view html, std::size_t limit);

} // namespace qel
