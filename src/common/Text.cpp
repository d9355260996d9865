#include "common/Text.h"

namespace qel {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Length of the sequence a lead byte starts, 0 when the byte cannot start one.
int fSequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The code point of the well-formed sequence at text[i], its length in size; kInvalid for a byte
// that starts none (stray, cut, overlong, surrogate, beyond U+10FFFF).
constexpr char32_t kInvalid = 0x110000;

char32_t fCodePointAt(std::string_view text, std::size_t i, int& size) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size = fSequenceLength(lead);
    if (size == 0 || i + size > text.size()) return kInvalid;
    char32_t cp = size == 1 ? lead : lead & (0x7F >> size);
    for (int k = 1; k < size; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return kInvalid;
        cp = (cp << 6) | (next & 0x3F);
    }
    const bool overlong = (size == 3 && cp < 0x800) || (size == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
    return cp;
}
} // namespace

std::u32string fUtf8ToU32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        int size = 0;
        const char32_t cp = fCodePointAt(text, i, size);
        out.push_back(cp == kInvalid ? kReplacement : cp);
        i += cp == kInvalid ? 1 : static_cast<std::size_t>(size);
    }
    return out;
}

bool fIsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        int size = 0;
        if (fCodePointAt(text, i, size) == kInvalid) return false;
        i += static_cast<std::size_t>(size);
    }
    return true;
}

std::string fU32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::size_t fCharCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

std::string fTrim(std::string_view text) {
    // Every byte up to 0x20 is a single-byte code point in UTF-8, so trimming bytes is exact.
    std::size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20)
        --end;
    return std::string(text.substr(begin, end - begin));
}

int fCodePointCompare(std::string_view a, std::string_view b) {
    // UTF-8 was designed so that comparing bytes as unsigned values (which string_view does) orders
    // valid text exactly by code points; no decoding is needed.
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace qel
