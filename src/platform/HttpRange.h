#pragma once
// What a download that continues a kept part asks for and what the server's answer says about it:
// the validator that names one version of the file, and the range a partial answer carries.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qel {

// The request headers that ask for the rest of a file from byte from on, and only as long as the
// file is still the one validator names: "Range: bytes=<from>-" and "If-Range: <validator>".
std::vector<std::string> fRangeRequestHeaders(std::int64_t from, const std::string& validator);

// The strong or weak entity tag of a response ("ETag"), else its "Last-Modified" date, as sent;
// empty when it has neither. Header names in any letter case.
std::string fResponseValidator(const std::vector<std::string>& lines);

struct TContentRange {
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::int64_t total = 0;
};

// The "Content-Range: bytes <first>-<last>/<total>" of a partial answer; nothing when the header
// is missing, names another unit, leaves the total open ("*") or does not add up
// (first <= last < total).
std::optional<TContentRange> fContentRange(const std::vector<std::string>& lines);

} // namespace qel
