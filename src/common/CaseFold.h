#pragma once
// Letter-case-insensitive equality of names (settings sections and keys, file names).
#include <string>
#include <string_view>

namespace qel {

// Lower case of a code point for the letters of the code page 1250 (ASCII, Latin-1 and Latin
// Extended-A, which hold every Slovak and Czech letter); any other code point is returned as is.
char32_t fFoldCase(char32_t c);

// True when both texts hold the same characters apart from letter case.
bool fSameIgnoringCase(std::string_view a, std::string_view b);

// A key equal for two texts exactly when fSameIgnoringCase holds for them, for looking names up
// in a hash map instead of comparing against every candidate.
std::u32string fCaseFoldKey(std::string_view text);

} // namespace qel
