#include "common/CaseFold.h"

#include "common/Text.h"

namespace qel {

char32_t fFoldCase(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    // Latin Extended-A pairs each capital with the small letter after it; the pairs start on an
    // even code point except in the range U+0139..U+0148 and U+0179..U+017E. U+0130 (dotted I)
    // has no simple pair and U+0178 folds into Latin-1.
    if (c >= 0x100 && c <= 0x137 && c != 0x130) return (c % 2 == 0) ? c + 1 : c;
    if (c >= 0x139 && c <= 0x148) return (c % 2 == 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) return (c % 2 == 0) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c % 2 == 1) ? c + 1 : c;
    return c;
}

namespace {

// The next character of a UTF-8 text at pos, advancing pos. A byte that starts no valid sequence
// stands for itself above the code point range, so two different damaged names never compare equal.
char32_t fNextChar(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead >= 0x80 && pos + len <= text.size()) {
        const std::u32string one = fUtf8ToU32(text.substr(pos, len));
        if (one.size() == 1 && one[0] != 0xFFFD) {
            pos += len;
            return one[0];
        }
    }
    ++pos;
    return lead < 0x80 ? lead : 0x110000 + lead;
}

} // namespace

bool fSameIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (fFoldCase(fNextChar(a, i)) != fFoldCase(fNextChar(b, j))) return false;
    return i == a.size() && j == b.size();
}

std::u32string fCaseFoldKey(std::string_view text) {
    std::u32string key;
    key.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        key += fFoldCase(fNextChar(text, i));
    return key;
}

} // namespace qel
