/*
 * Holds an Ed25519 key pair for the lifetime of one object and gives out its public key and its
 * signatures as Base64 text. Both methods get raw bytes from OpenSSL and pass them through
 * fBase64Line; only the signature gets a line end.
 */
#include "support/TestSigningKey.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace qel::test {

namespace {

const unsigned char* fUnsigned(std::string_view bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

} // namespace

std::string fBase64Line(std::string_view bytes) {
    // EVP_EncodeBlock also writes a closing NUL, so one byte more is reserved and cut off
    // afterwards: 32 bytes give 4 * 11 = 44 characters, 64 give 88.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int size = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), fUnsigned(bytes),
                                     static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(size));
    return text;
}

TTestSigningKey::TTestSigningKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {
    if (!key_) throw std::runtime_error("OpenSSL cannot make an Ed25519 key");
}

TTestSigningKey::~TTestSigningKey() {
    EVP_PKEY_free(key_);
}

std::string TTestSigningKey::fSigKey() const {
    std::string raw(32, '\0');
    std::size_t size = raw.size();
    if (EVP_PKEY_get_raw_public_key(key_, reinterpret_cast<unsigned char*>(raw.data()), &size) != 1 ||
        size != raw.size())
        throw std::runtime_error("OpenSSL gives no raw Ed25519 public key");
    return fBase64Line(raw);
}

std::string TTestSigningKey::fSignature(std::string_view bytes) const {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::string signature(64, '\0');
    std::size_t size = signature.size();
    // No digest is named because Ed25519 does its own hashing, and for the same reason the whole
    // message goes into a single EVP_DigestSign call.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       fUnsigned(bytes), bytes.size()) != 1 ||
        size != signature.size())
        throw std::runtime_error("OpenSSL cannot sign with the Ed25519 key");
    return fBase64Line(signature) + "\n";
}

} // namespace qel::test
