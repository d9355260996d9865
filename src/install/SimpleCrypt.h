#pragma once
// The scrambling of the installation report's personal values, shared with the maker's server:
// the value's UTF-8 bytes XOR the key's bytes, in Base64.
#include <optional>
#include <string>
#include <string_view>

namespace qel {

// Base64 (RFC 4648 alphabet, "=" padding) with CR LF after every 76 characters, counted over the
// whole output, so an output of a multiple of 76 characters ends with CR LF.
std::string fEncodeBase64(std::string_view bytes);

// The scrambled form of a UTF-8 text under a key (its UTF-8 bytes, restarted for every text).
// Nothing when the key is empty: the caller reports the missing setting. An empty text gives "".
std::optional<std::string> fScramble(std::string_view text, std::string_view key);

} // namespace qel
