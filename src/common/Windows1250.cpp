#include "common/Windows1250.h"

#include <libxml/encoding.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace qel {

namespace {

// Code points of the bytes 0x80..0xFF; 0 where the code page assigns none.
constexpr std::array<char16_t, 128> kHighHalf{
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 0x88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // 0xF8
};

// Every assigned code point lies below this bound.
constexpr char32_t kEncodableEnd = 0x2123;

// The byte of each code point below kEncodableEnd; 0 where the code page has none (U+0000 itself
// is ASCII and handled before the table).
struct TReverseTable {
    std::array<std::uint8_t, kEncodableEnd> bytes{};
    constexpr TReverseTable() {
        for (char32_t c = 1; c < 0x80; ++c)
            bytes[c] = static_cast<std::uint8_t>(c);
        for (unsigned i = 0; i < kHighHalf.size(); ++i)
            if (kHighHalf[i] != 0) bytes[kHighHalf[i]] = static_cast<std::uint8_t>(0x80 + i);
    }
};

constexpr TReverseTable kReverse;

bool fIsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the UTF-8 sequence a non-ASCII lead byte starts; 0 for a byte that starts none.
int fSequenceSize(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

constexpr char32_t kNotUtf8 = 0x110000;

// The character a well-formed UTF-8 sequence at the start of text encodes; kNotUtf8 for anything
// else (a stray byte, a cut or overlong sequence, a surrogate, beyond U+10FFFF).
char32_t fCharacterAt(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const int size = fSequenceSize(lead);
    if (size == 0 || text.size() < static_cast<std::size_t>(size)) return kNotUtf8;
    char32_t c = lead & (size == 2 ? 0x1F : size == 3 ? 0x0F : 0x07);
    for (int i = 1; i < size; ++i) {
        const auto next = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        if (!fIsContinuation(next)) return kNotUtf8;
        c = (c << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[size] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kNotUtf8;
    return c;
}

} // namespace

int fWindows1250ToUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
    const unsigned char* const inStart = in;
    const unsigned char* const inEnd = in + *inlen;
    unsigned char* const outStart = out;
    unsigned char* const outEnd = out + *outlen;
    int result = 0;
    while (in < inEnd) {
        // ASCII, the bulk of every table file, is copied in runs without per-byte bookkeeping.
        const std::ptrdiff_t room = std::min(inEnd - in, outEnd - out);
        std::ptrdiff_t ascii = 0;
        while (ascii < room && in[ascii] < 0x80)
            ++ascii;
        std::memcpy(out, in, static_cast<std::size_t>(ascii));
        in += ascii;
        out += ascii;
        if (in == inEnd || *in < 0x80) break; // all read, or no room for the next byte
        const char16_t c = kHighHalf[*in - 0x80];
        if (c == 0) {
            result = -2;
            break;
        }
        const int size = c < 0x800 ? 2 : 3;
        if (outEnd - out < size) break; // the caller converts the rest into a fresh buffer
        if (size == 2) {
            *out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
        } else {
            *out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        }
        *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        ++in;
    }
    *inlen = static_cast<int>(in - inStart);
    *outlen = static_cast<int>(out - outStart);
    return result < 0 ? result : *outlen;
}

int fUtf8ToWindows1250(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
    const unsigned char* const inStart = in;
    const unsigned char* const inEnd = in + *inlen;
    unsigned char* const outStart = out;
    unsigned char* const outEnd = out + *outlen;
    int result = 0;
    while (in < inEnd && out < outEnd) {
        const unsigned char lead = *in;
        if (lead < 0x80) {
            *out++ = lead;
            ++in;
            continue;
        }
        const int size = fSequenceSize(lead);
        if (size == 0) {
            result = -2;
            break;
        }
        // libxml2 converts long texts in chunks that may end inside a character: its start is
        // left for the next call, as iconv does.
        if (inEnd - in < size) {
            bool prefixValid = true;
            for (const unsigned char* p = in + 1; p < inEnd; ++p)
                prefixValid = prefixValid && fIsContinuation(*p);
            result = prefixValid ? -3 : -2;
            break;
        }
        // Only two- and three-byte sequences can name an encodable character.
        if (size == 4) {
            result = -2;
            break;
        }
        char32_t c = lead & (size == 2 ? 0x1F : 0x0F);
        bool valid = true;
        for (int i = 1; i < size; ++i) {
            valid = valid && fIsContinuation(in[i]);
            c = (c << 6) | (in[i] & 0x3F);
        }
        // A three-byte form of a code point below U+0800 is overlong, not a character.
        if (!valid || (size == 3 && c < 0x800) || c >= kEncodableEnd || kReverse.bytes[c] == 0) {
            result = -2;
            break;
        }
        *out++ = kReverse.bytes[c];
        in += size;
    }
    *inlen = static_cast<int>(in - inStart);
    *outlen = static_cast<int>(out - outStart);
    return result < 0 ? result : *outlen;
}

// Converts utf8 onto the end of out. At a point the converter cannot take (a character the code page
// lacks, or bytes that are not UTF-8), `unmappable(rest, result)` gives the replacement and how many
// input bytes it stands for: the one loop behind both policies of the callers.
template <typename FUnmappable>
void pEncodeAppend(std::string& out, std::string_view utf8, FUnmappable&& unmappable) {
    const std::size_t start = out.size();
    out.resize(start + utf8.size()); // never longer in the code page, replacements aside
    std::size_t written = start;
    while (!utf8.empty()) {
        int outlen = static_cast<int>(out.size() - written);
        int inlen = static_cast<int>(utf8.size());
        const int result = fUtf8ToWindows1250(reinterpret_cast<unsigned char*>(out.data() + written), &outlen,
                                              reinterpret_cast<const unsigned char*>(utf8.data()), &inlen);
        written += static_cast<std::size_t>(outlen);
        utf8.remove_prefix(static_cast<std::size_t>(inlen));
        if (result >= 0) continue;
        const auto [replacement, consumed] = unmappable(utf8, result);
        utf8.remove_prefix(consumed);
        const std::size_t needed = written + replacement.size() + utf8.size();
        if (needed > out.size()) out.resize(needed);
        out.replace(written, replacement.size(), replacement);
        written += replacement.size();
    }
    out.resize(written);
}

void pWindows1250Append(std::string& out, std::string_view utf8) {
    // ASCII is the same in the code page: copied as it stands up to the first other byte.
    std::size_t ascii = 0;
    while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80)
        ++ascii;
    out.append(utf8.substr(0, ascii));
    utf8.remove_prefix(ascii);
    if (utf8.empty()) return;
    pEncodeAppend(out, utf8, [](std::string_view rest, int result) {
        const char32_t c = result == -2 ? fCharacterAt(rest) : kNotUtf8;
        if (c == kNotUtf8) throw std::runtime_error("The text to be written is not UTF-8");
        return std::pair{"&#" + std::to_string(static_cast<unsigned long>(c)) + ";",
                         static_cast<std::size_t>(fSequenceSize(static_cast<unsigned char>(rest[0])))};
    });
}

std::string fWindows1250Decode(std::string_view bytes, TUnassignedByte unassigned) {
    constexpr unsigned char kC1Lead = 0xC2;  // UTF-8 lead byte of U+0080..U+00BF
    std::string out(bytes.size() * 3, '\0'); // no byte takes more than three in UTF-8
    std::size_t written = 0;
    while (!bytes.empty()) {
        // The conversion counts in int: a longer text goes in parts.
        int inlen = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 28));
        int outlen = static_cast<int>(std::min<std::size_t>(out.size() - written, 3 << 28));
        const int result = fWindows1250ToUtf8(reinterpret_cast<unsigned char*>(out.data() + written), &outlen,
                                              reinterpret_cast<const unsigned char*>(bytes.data()), &inlen);
        written += static_cast<std::size_t>(outlen);
        bytes.remove_prefix(static_cast<std::size_t>(inlen));
        if (result != -2) continue;
        if (unassigned == TUnassignedByte::Replacement) {
            out.replace(written, 3, "\xEF\xBF\xBD");
            written += 3;
        } else {
            out[written++] = static_cast<char>(kC1Lead);
            out[written++] = bytes.front();
        }
        bytes.remove_prefix(1);
    }
    out.resize(written);
    return out;
}

std::string fWindows1250Encode(std::string_view utf8, char substitute) {
    std::string out;
    pEncodeAppend(out, utf8, [substitute](std::string_view rest, int) {
        // A whole character is replaced; a byte that starts none, or a cut sequence, byte by byte.
        const int size =
            fCharacterAt(rest) == kNotUtf8 ? 1 : fSequenceSize(static_cast<unsigned char>(rest[0]));
        return std::pair{std::string(1, substitute), static_cast<std::size_t>(size)};
    });
    return out;
}

void pWindows1250Register() {
    // libxml2 keeps the handler for the life of the process and looks registered handlers up
    // before iconv; the function-local static makes the one registration thread-safe.
    static const bool registered = [] {
        return xmlNewCharEncodingHandler("windows-1250", &fWindows1250ToUtf8, &fUtf8ToWindows1250) != nullptr;
    }();
    (void)registered;
}

} // namespace qel
