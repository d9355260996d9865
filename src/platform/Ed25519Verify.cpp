#include "platform/Ed25519Verify.h"

#include "platform/LibraryOnDemand.h"
#include "platform/MappedFile.h"

#include <memory>
#include <stdexcept>

#include <openssl/err.h>
#include <openssl/evp.h>

namespace qel {

namespace {

struct TEd25519Functions {
    TEd25519Functions()
        : newKey(crypto.fFunction<decltype(EVP_PKEY_new_raw_public_key)>("EVP_PKEY_new_raw_public_key")),
          freeKey(crypto.fFunction<decltype(EVP_PKEY_free)>("EVP_PKEY_free")),
          newContext(crypto.fFunction<decltype(EVP_MD_CTX_new)>("EVP_MD_CTX_new")),
          freeContext(crypto.fFunction<decltype(EVP_MD_CTX_free)>("EVP_MD_CTX_free")),
          verifyInit(crypto.fFunction<decltype(EVP_DigestVerifyInit)>("EVP_DigestVerifyInit")),
          verify(crypto.fFunction<decltype(EVP_DigestVerify)>("EVP_DigestVerify")),
          clearErrors(crypto.fFunction<decltype(ERR_clear_error)>("ERR_clear_error")) {}

    bool fComplete() const {
        return newKey && freeKey && newContext && freeContext && verifyInit && verify && clearErrors;
    }

#ifdef _WIN32
    TLibraryOnDemand crypto{"libcrypto-3-x64.dll"};
#else
    TLibraryOnDemand crypto{"libcrypto.so.3"};
#endif
    decltype(EVP_PKEY_new_raw_public_key)* newKey;
    decltype(EVP_PKEY_free)* freeKey;
    decltype(EVP_MD_CTX_new)* newContext;
    decltype(EVP_MD_CTX_free)* freeContext;
    decltype(EVP_DigestVerifyInit)* verifyInit;
    decltype(EVP_DigestVerify)* verify;
    decltype(ERR_clear_error)* clearErrors;
};

const unsigned char* fUnsigned(std::string_view bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

} // namespace

bool fEd25519FileSigned(std::string_view publicKey, std::string_view signature, const std::string& file) {
    static TEd25519Functions openssl;
    if (!openssl.fComplete())
        throw std::runtime_error("The cryptographic library (libcrypto.so.3) cannot be loaded");
    if (publicKey.size() != kEd25519KeyBytes || signature.size() != kEd25519SignatureBytes) return false;
    // Ed25519 reads the message twice, so it cannot be fed in pieces; the mapping lets the system
    // page a large package in and out instead of holding a copy of it.
    const TMappedFile mapped(file);
    // An empty file maps to no address, which the verifier would not take for an empty message.
    const std::string_view message = mapped.fBytes().empty() ? std::string_view("", 0) : mapped.fBytes();
    const std::unique_ptr<EVP_PKEY, decltype(openssl.freeKey)> key(
        openssl.newKey(EVP_PKEY_ED25519, nullptr, fUnsigned(publicKey), publicKey.size()), openssl.freeKey);
    const std::unique_ptr<EVP_MD_CTX, decltype(openssl.freeContext)> context(openssl.newContext(),
                                                                             openssl.freeContext);
    const bool valid = key && context &&
                       openssl.verifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
                       openssl.verify(context.get(), fUnsigned(signature), signature.size(),
                                      fUnsigned(message), message.size()) == 1;
    // A refusal leaves its reasons in this thread's queue, where the next TLS handshake would take
    // them for its own.
    openssl.clearErrors();
    return valid;
}

} // namespace qel
