/*
 * Turns Base64 text into bytes in one strict pass: fDecodeBase64 trims the ends, sets the padding
 * aside and gathers six bits per character from fSextet, giving nothing at the first mismatch.
 */
#include "install/Base64Decode.h"

namespace qel {

namespace {

int fSextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string_view fTrimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

} // namespace

std::optional<std::string> fDecodeBase64(std::string_view text) {
    text = fTrimmed(text);
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    // At most two "=" are set aside, so a third one reaches fSextet and is refused. As the whole
    // length is a multiple of four, a lone character can never be left over here.
    const std::size_t digits = text.size() - padding;
    std::string bytes;
    bytes.reserve(digits * 3 / 4);
    unsigned bits = 0;
    int held = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int sextet = fSextet(text[i]);
        if (sextet < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<unsigned>(sextet);
        held += 6;
        if (held >= 8) {
            held -= 8;
            // For "TWE=" the sextets 19, 22 and 4 give the bytes 0x4D and 0x61.
            bytes += static_cast<char>((bits >> held) & 0xFF);
        }
    }
    // Three characters before "=" or two before "==" leave 2 or 4 bits that an encoder sets to zero.
    if ((bits & ((1u << held) - 1)) != 0) return std::nullopt;
    return bytes;
}

} // namespace qel
