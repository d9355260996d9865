#pragma once
// What an HTTP answer means for a download: the message for a status code and the size that the
// response's header lines announce.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// The user's message for a download's status code: empty for 100 to 299, otherwise the range's
// text with the code, as "Stiahnutie neúspešné (404)!".
std::string fStatusText(long code);

// A "Content-Length:" line whose value is not a whole number.
class TContentLengthError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The size one header line announces: -1 unless the line contains "Content-Length:" in exactly
// this letter case and splits at its colons into exactly two pieces; then the second piece without
// surrounding blanks, read as a decimal integer (64 bits, so sizes past 2 GiB stay exact).
// Throws TContentLengthError when that piece is not such an integer.
std::int64_t fContentLength(std::string_view line);

// The coding a response's header lines name in "Content-Encoding" (name in any letter case) when
// it is not identity: the body is then not the bytes of the file, and no request of ours asks for
// a coding. Empty when the body is sent as it is.
std::string fUnaskedContentEncoding(const std::vector<std::string>& lines);

// The first size announced by the header lines, walked first to last; -1 when none announces one.
// Throws TContentLengthError as fContentLength does.
std::int64_t fContentLengthOfHeaders(const std::vector<std::string>& lines);

} // namespace qel
