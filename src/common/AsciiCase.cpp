/*
 * Lowers and compares text byte by byte through the single-character fAsciiLower, so bytes outside
 * A to Z must match exactly.
 */
#include "common/AsciiCase.h"

#include <algorithm>

namespace qel {

std::string fAsciiLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return fAsciiLower(c); });
    return out;
}

bool fSameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return fAsciiLower(x) == fAsciiLower(y); });
}

// The length check comes first because substr would silently shorten; an empty prefix matches any
// text.
bool fStartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && fSameIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

} // namespace qel
