#include "shell/IniEncoding.h"

#include "common/Text.h"
#include "common/Windows1250.h"

#include <optional>

namespace qel {

namespace {

// Bytes the code page leaves unassigned (0x81, 0x83, 0x88, 0x90, 0x98) read as the C1 control of
// the same number, so that any 8-bit file reads and writes back byte for byte.
constexpr unsigned char kC1Lead = 0xC2;

// Nothing when the text holds a character the code page lacks.
std::optional<std::string> fToWindows1250(std::string_view utf8) {
    std::string out(utf8.size(), '\0'); // never longer in the code page
    std::size_t written = 0;
    while (!utf8.empty()) {
        int inlen = static_cast<int>(utf8.size());
        int outlen = static_cast<int>(out.size() - written);
        const int result = fUtf8ToWindows1250(reinterpret_cast<unsigned char*>(out.data() + written), &outlen,
                                              reinterpret_cast<const unsigned char*>(utf8.data()), &inlen);
        written += static_cast<std::size_t>(outlen);
        utf8.remove_prefix(static_cast<std::size_t>(inlen));
        if (result >= 0) continue;
        const auto second = utf8.size() >= 2 ? static_cast<unsigned char>(utf8[1]) : 0;
        const bool unassigned =
            second == 0x81 || second == 0x83 || second == 0x88 || second == 0x90 || second == 0x98;
        if (static_cast<unsigned char>(utf8.front()) != kC1Lead || !unassigned) return std::nullopt;
        out[written++] = static_cast<char>(second);
        utf8.remove_prefix(2);
    }
    out.resize(written);
    return out;
}

TIniDecoded fFromUtf16(std::string_view bytes, TIniEncoding encoding) {
    const bool little = encoding == TIniEncoding::utf16le;
    TIniDecoded decoded{encoding, {}, true};
    std::u32string chars;
    chars.reserve(bytes.size() / 2);
    const auto unit = [&bytes, little](std::size_t i) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        return little ? first | (second << 8) : (first << 8) | second;
    };
    const std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t c = unit(i);
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const char32_t next = high && i + 1 < units ? unit(i + 1) : 0;
        if (high && next >= 0xDC00 && next <= 0xDFFF) {
            chars.push_back(0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            chars.push_back(0xFFFD);
            decoded.exact = false;
        } else {
            chars.push_back(c);
        }
    }
    if (bytes.size() % 2 != 0) {
        chars.push_back(0xFFFD);
        decoded.exact = false;
    }
    decoded.text = fU32ToUtf8(chars);
    return decoded;
}

std::string fToUtf16(std::string_view utf8, TIniEncoding encoding) {
    const bool little = encoding == TIniEncoding::utf16le;
    std::string out;
    out.reserve(utf8.size() * 2);
    const auto put = [&out, little](char32_t unit) {
        const auto low = static_cast<char>(unit & 0xFF);
        const auto high = static_cast<char>(unit >> 8);
        out += little ? low : high;
        out += little ? high : low;
    };
    for (const char32_t c : fUtf8ToU32(utf8)) {
        if (c < 0x10000) {
            put(c);
        } else {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

} // namespace

TIniDecoded fIniDecode(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) return fFromUtf16(bytes, TIniEncoding::utf16le);
    if (bytes.starts_with("\xFE\xFF")) return fFromUtf16(bytes, TIniEncoding::utf16be);
    // A UTF-8 mark decides as the system's functions decide; bytes that form no character pass
    // through untouched, so rewriting one value neither loses them nor re-reads the mark as text.
    if (bytes.starts_with("\xEF\xBB\xBF") || fIsUtf8(bytes))
        return {TIniEncoding::utf8, std::string(bytes), true};
    return {TIniEncoding::windows1250, fWindows1250Decode(bytes), true};
}

std::string fIniEncode(std::string_view text, TIniEncoding encoding) {
    switch (encoding) {
    case TIniEncoding::utf16le:
    case TIniEncoding::utf16be:
        return fToUtf16(text, encoding);
    case TIniEncoding::windows1250:
        if (auto bytes = fToWindows1250(text)) return std::move(*bytes);
        break;
    case TIniEncoding::utf8:
        break;
    }
    return std::string(text);
}

} // namespace qel
