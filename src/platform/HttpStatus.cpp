/*
 * Translates a status code into the user's message and reads the size and coding out of header
 * lines. For the size, fContentLengthOfHeaders hands each line to fContentLength, which trims the
 * value and passes it to fDecimal; a malformed value throws and ends the walk. The size lookup
 * matches its header name in exact letter case, the coding lookup in any.
 */
#include "platform/HttpStatus.h"

#include "common/CaseFold.h"

#include <charconv>
#include <cstddef>

namespace qel {

std::string fStatusText(long code) {
    const std::string number = std::to_string(code);
    if (code >= 100 && code <= 299) return {};
    if (code >= 300 && code <= 399) return "Súbor nenájdený (" + number + ")!";
    if (code >= 400 && code <= 499) return "Stiahnutie neúspešné (" + number + ")!";
    if (code >= 500 && code <= 599) return "Server nenájdený (" + number + ")!";
    // Reached by codes outside 100 to 599, such as 0 or 600.
    return "Neznáma chyba (" + number + ")!";
}

namespace {

// Returns a view into the caller's text, so it must not outlive it. Only spaces and tabs go: a
// carriage return left at the end of a size would make fDecimal throw.
std::string_view fWithoutBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Takes off one sign and parses the rest as a positive number: "-5" gives -5 and "+5" gives 5,
// while "+-5", "5 MB", empty text and a magnitude past 64 signed bits throw.
std::int64_t fDecimal(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = text.substr(!text.empty() && (negative || text.front() == '+') ? 1 : 0);
    std::int64_t value = 0;
    const char* end = digits.data() + digits.size();
    // from_chars would take a second sign; a number has digits only after its one sign.
    const bool digitFirst = !digits.empty() && digits.front() >= '0' && digits.front() <= '9';
    const auto [stop, fault] = std::from_chars(digits.data(), end, value);
    if (!digitFirst || fault != std::errc() || stop != end)
        throw TContentLengthError("The size \"" + std::string(text) +
                                  "\" of the answer is not a whole number");
    return negative ? -value : value;
}

} // namespace

std::int64_t fContentLength(std::string_view line) {
    if (line.find("Content-Length:") == std::string_view::npos) return -1;
    // "Content-Length: 1:2" has a second colon and therefore announces nothing, where a single bad
    // piece such as "1x" throws.
    const std::size_t colon = line.find(':');
    // Exactly two pieces: one colon and no other.
    if (line.find(':', colon + 1) != std::string_view::npos) return -1;
    return fDecimal(fWithoutBlanks(line.substr(colon + 1)));
}

std::string fUnaskedContentEncoding(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        if (!fSameIgnoringCase(fWithoutBlanks(std::string_view(line).substr(0, colon)), "Content-Encoding"))
            continue;
        const std::string_view coding = fWithoutBlanks(std::string_view(line).substr(colon + 1));
        // An empty or identity coding does not end the search, since a later line may still name
        // another.
        if (!coding.empty() && !fSameIgnoringCase(coding, "identity")) return std::string(coding);
    }
    return {};
}

std::int64_t fContentLengthOfHeaders(const std::vector<std::string>& lines) {
    // A size of 0 counts as announced and ends the walk; only -1 lets it go on to the next line.
    for (const std::string& line : lines)
        if (const std::int64_t size = fContentLength(line); size != -1) return size;
    return -1;
}

} // namespace qel
