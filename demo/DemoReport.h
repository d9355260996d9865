#pragma once
// Reading an installation report the way the maker's endpoint must: from the raw body, because the
// values are not percent-encoded (a form parser would turn the "+" of a scrambled value into a
// blank), and descrambling the personal values with the shared key.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::demo {

struct TReportField {
    std::string key;
    std::string value; // as sent
};

// The fifteen fields in the order the program sends them, each value up to the next "&Key=" of the
// following field; the body's closing CR LF is not part of the last value. Nothing when the body
// does not hold them in that order.
std::optional<std::vector<TReportField>> fReportFields(std::string_view body);

// Whether the program scrambles the field's value.
bool fIsScrambled(const std::string& key);

// The text of a scrambled value (Base64 with CR LF every 76 characters, then XOR with the key),
// accepted only when scrambling it again gives the value back. Nothing otherwise.
std::optional<std::string> fDescramble(const std::string& value, const std::string& scrambleKey);

// One line per field of an accepted report, "  Key  value": scrambled values descrambled, the
// access key not shown.
std::string fReportText(const std::vector<TReportField>& fields, const std::string& scrambleKey);

} // namespace qel::demo
