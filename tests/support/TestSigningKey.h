#pragma once
// An Ed25519 key made for one run, signing packages as their maker does: the public key and the
// signatures in the Base64 forms the program reads (SigKey, the ".sig" answer).
#include <memory>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace qel::test {

class TTestSigningKey {
  public:
    // Throws std::runtime_error when OpenSSL cannot make the key.
    TTestSigningKey();
    ~TTestSigningKey();
    TTestSigningKey(const TTestSigningKey&) = delete;
    TTestSigningKey& operator=(const TTestSigningKey&) = delete;

    // Base64 of the raw 32-byte public key.
    std::string fSigKey() const;
    // Base64 of the 64-byte signature over bytes, followed by a line end.
    std::string fSignature(std::string_view bytes) const;

  private:
    EVP_PKEY* key_;
};

// Base64 on one line, no line ends.
std::string fBase64Line(std::string_view bytes);

} // namespace qel::test
