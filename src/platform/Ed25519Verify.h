#pragma once
// Whether a file's bytes carry a valid Ed25519 signature of a key, checked by libcrypto, which is
// loaded on the first check and not with the window.
#include <cstddef>
#include <string>
#include <string_view>

namespace qel {

inline constexpr std::size_t kEd25519KeyBytes = 32;
inline constexpr std::size_t kEd25519SignatureBytes = 64;

// publicKey: the raw 32-byte key; signature: the raw 64 bytes over the whole file (pure Ed25519, no
// prehash). False for a signature that does not verify, and for a key or signature of another size.
// Throws std::runtime_error when libcrypto cannot be loaded or the file cannot be read.
bool fEd25519FileSigned(std::string_view publicKey, std::string_view signature, const std::string& file);

} // namespace qel
