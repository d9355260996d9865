#pragma once
// Strict Base64 reading for keys and signatures: one canonical text per byte string, so a damaged
// value is refused rather than read as other bytes.
#include <optional>
#include <string>
#include <string_view>

namespace qel {

// The bytes of text in the RFC 4648 alphabet with "=" padding to a multiple of four characters.
// Blanks, tabs and line ends before and after it are ignored; anything else (a character outside
// the alphabet, one inside the value, missing or misplaced padding, unused bits that are not zero)
// gives nothing.
std::optional<std::string> fDecodeBase64(std::string_view text);

} // namespace qel
