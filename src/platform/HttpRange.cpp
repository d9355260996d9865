/*
 * Serves the continuing of a download: a response yields its validator, the next request sends
 * that back with the byte offset, and the partial answer's range is then parsed. Both response
 * readers look up their header through fHeaderValue. Missing or malformed headers give an empty
 * result, not an exception.
 */
#include "platform/HttpRange.h"

#include "common/CaseFold.h"
#include "common/Text.h"

#include <charconv>
#include <string_view>

namespace qel {

namespace {

// The value of the first header line named name; nothing when no line is.
std::optional<std::string> fHeaderValue(const std::vector<std::string>& lines, std::string_view name) {
    for (const std::string& line : lines) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        if (fSameIgnoringCase(fTrim(std::string_view(line).substr(0, colon)), name))
            return fTrim(std::string_view(line).substr(colon + 1));
    }
    return std::nullopt;
}

// Digits only, no sign, no blanks: a range is never written otherwise.
std::optional<std::int64_t> fCount(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, value);
    // from_chars would accept a leading minus, hence the look at the first character. "12a" fails
    // because parsing stops early, "*" because it is no digit, and a number past 64 bits through
    // fault.
    if (text.empty() || text.front() < '0' || text.front() > '9' || fault != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

std::vector<std::string> fRangeRequestHeaders(std::int64_t from, const std::string& validator) {
    return {"Range: bytes=" + std::to_string(from) + "-", "If-Range: " + validator};
}

std::string fResponseValidator(const std::vector<std::string>& lines) {
    // The order is the preference: the date is consulted only when the entity tag is missing or
    // empty.
    for (const std::string_view name : {"ETag", "Last-Modified"})
        if (const auto value = fHeaderValue(lines, name); value && !value->empty()) return *value;
    return {};
}

std::optional<TContentRange> fContentRange(const std::vector<std::string>& lines) {
    const auto value = fHeaderValue(lines, "Content-Range");
    if (!value) return std::nullopt;
    std::string_view text = *value;
    constexpr std::string_view kUnit = "bytes ";
    if (!text.starts_with(kUnit)) return std::nullopt;
    text.remove_prefix(kUnit.size());
    const std::size_t dash = text.find('-');
    const std::size_t slash = text.find('/');
    // For "500-999/1000" the dash is at 3 and the slash at 7, which cuts the text into 500, 999
    // and 1000. A slash before the dash would make the middle length below wrap around.
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash)
        return std::nullopt;
    const auto first = fCount(text.substr(0, dash));
    const auto last = fCount(text.substr(dash + 1, slash - dash - 1));
    const auto total = fCount(text.substr(slash + 1));
    // Positions count from zero and last is inclusive, so a file of 1000 bytes ends at 999 and a
    // last of 1000 is refused.
    if (!first || !last || !total || *first > *last || *last >= *total) return std::nullopt;
    return TContentRange{*first, *last, *total};
}

} // namespace qel
