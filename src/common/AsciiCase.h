#pragma once
// Letter case of ASCII letters only. Schemes, tags, encoding names and version keys are ASCII, and
// every other byte (UTF-8 or a code page) keeps its value whatever locale the process runs under.
#include <string>
#include <string_view>

namespace qel {

constexpr char fAsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string fAsciiLower(std::string_view text);

bool fSameIgnoringAsciiCase(std::string_view a, std::string_view b);

bool fStartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

} // namespace qel
