#pragma once
// Text helpers shared by the core. Text is UTF-8 std::string throughout; widths and positions
// count characters (code points), never bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace qel {

// Invalid UTF-8 bytes decode to U+FFFD so that a damaged input never aborts a conversion.
std::u32string fUtf8ToU32(std::string_view text);
std::string fU32ToUtf8(std::u32string_view text);
std::size_t fCharCount(std::string_view text);
// True when every byte belongs to a well-formed UTF-8 sequence.
bool fIsUtf8(std::string_view text);

// Removes leading and trailing blanks and control characters (every code point up to U+0020).
std::string fTrim(std::string_view text);

// Ordinal comparison by code points: <0, 0 or >0.
int fCodePointCompare(std::string_view a, std::string_view b);

} // namespace qel
