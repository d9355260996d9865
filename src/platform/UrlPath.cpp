/*
 * Copies the address up to its path, encodes the path byte by byte, then appends the rest
 * unchanged.
 */
#include "platform/UrlPath.h"

#include <cstddef>

namespace qel {

std::string fUrlPathEncoded(std::string_view url) {
    // The path starts after "scheme://authority" and ends at the query or the fragment.
    std::size_t start = 0;
    // Without "://" the start stays 0, so a text beginning with a slash is treated as a path.
    if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos)
        start = url.find_first_of("/?#", scheme + 3);
    if (start == std::string_view::npos || url[start] != '/') return std::string(url);
    std::size_t end = url.find_first_of("?#", start);
    if (end == std::string_view::npos) end = url.size();

    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded(url.substr(0, start));
    for (const char c : url.substr(start, end - start)) {
        // Where char is signed, bytes from 0x80 up would be negative and miss the comparison.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ' || byte >= 0x80) {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        } else {
            encoded += c;
        }
    }
    encoded += url.substr(end);
    return encoded;
}

} // namespace qel
