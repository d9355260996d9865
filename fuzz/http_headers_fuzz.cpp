// Response header lines of any shape through the size of one line, the walk over all of them and
// the coding they name: no crash, a size only from a line that may carry one, the walk agreeing
// with the lines, a coding only from the lines.
#include "platform/HttpStatus.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The line's size, or nothing when reading it is an error.
std::optional<std::int64_t> fSizeOrError(std::string_view line) {
    try {
        return qel::fContentLength(line);
    } catch (const qel::TContentLengthError&) {
        return std::nullopt;
    }
}

void pCheckLine(std::string_view line, std::optional<std::int64_t> size) {
    const bool named = line.find("Content-Length:") != std::string_view::npos;
    const std::size_t colons = static_cast<std::size_t>(std::count(line.begin(), line.end(), ':'));
    if ((!named || colons != 1) && size != -1) std::abort();
    // A size that was read comes back as its digits once sign, leading zeros and blanks are gone.
    if (size && *size != -1) {
        std::string_view value = line.substr(line.find(':') + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.remove_suffix(1);
        const bool negative = !value.empty() && value.front() == '-';
        if (!value.empty() && (value.front() == '+' || negative)) value.remove_prefix(1);
        while (value.size() > 1 && value.front() == '0')
            value.remove_prefix(1);
        const std::int64_t magnitude = negative ? -*size : *size;
        if (value != std::to_string(magnitude) || (negative && *size > 0)) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        std::string_view line = input.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }

    // The walk stops at the first line that announces a size, or at the first that is an error.
    std::optional<std::int64_t> expected = -1;
    for (const std::string& line : lines) {
        const std::optional<std::int64_t> lineSize = fSizeOrError(line);
        pCheckLine(line, lineSize);
        if (lineSize != -1) {
            expected = lineSize;
            break;
        }
    }
    std::optional<std::int64_t> walked;
    try {
        walked = qel::fContentLengthOfHeaders(lines);
    } catch (const qel::TContentLengthError&) {
    }
    if (walked != expected) std::abort();

    // A coding is only ever named by a line of the answer, and identity is none.
    const std::string coding = qel::fUnaskedContentEncoding(lines);
    if (!coding.empty() && (input.find(coding) == std::string_view::npos || coding == "identity"))
        std::abort();
    return 0;
}
