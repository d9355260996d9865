/*
 * Builds the PEM text of the authorities a request trusts by joining the system's bundle and a
 * private file. The private file is mandatory: it must be readable and its first certificate must
 * parse, or an exception is thrown. The system's bundle is optional and is left out silently when
 * it cannot be read. OpenSSL is reached through pointers looked up at run time.
 */
#include "platform/HttpsTrust.h"

#include "common/RegularFileRead.h"
#include "platform/LibraryOnDemand.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace qel {

namespace {

// Far above any certificate bundle; a bound all the same.
constexpr std::int64_t kBundleCap = 64 << 20;

bool fReadWhole(const std::string& path, std::string& content) {
    std::optional<std::string> bytes = fRegularFileRead(path, kBundleCap, TLinkRule::Follow);
    if (!bytes) return false;
    content = std::move(*bytes);
    return true;
}

// OpenSSL's certificate reader, loaded with the HTTPS library that needs it anyway, not with the window.
struct TPemReader {
    TPemReader()
        : newBuffer(crypto.fFunction<decltype(BIO_new_mem_buf)>("BIO_new_mem_buf")),
          freeBuffer(crypto.fFunction<decltype(BIO_free)>("BIO_free")),
          readCertificate(crypto.fFunction<decltype(PEM_read_bio_X509)>("PEM_read_bio_X509")),
          freeCertificate(crypto.fFunction<decltype(X509_free)>("X509_free")),
          clearErrors(crypto.fFunction<decltype(ERR_clear_error)>("ERR_clear_error")) {}

    bool fComplete() const {
        return newBuffer && freeBuffer && readCertificate && freeCertificate && clearErrors;
    }

    // Declared before the pointers: members are initialised in declaration order, and each lookup
    // goes through this one.
    TLibraryOnDemand crypto{"libcrypto.so.3"};
    decltype(BIO_new_mem_buf)* newBuffer;
    decltype(BIO_free)* freeBuffer;
    decltype(PEM_read_bio_X509)* readCertificate;
    decltype(X509_free)* freeCertificate;
    decltype(ERR_clear_error)* clearErrors;
};

bool fHoldsCertificate(const std::string& pem) {
    static TPemReader openssl;
    if (!openssl.fComplete()) throw std::runtime_error("The TLS library (libcrypto.so.3) cannot be loaded");
    // The buffer reads pem in place, so pem must outlive it. The cast to int holds because
    // kBundleCap, 67108864 bytes, is below the int limit.
    const std::unique_ptr<BIO, decltype(openssl.freeBuffer)> bio(
        openssl.newBuffer(pem.data(), static_cast<int>(pem.size())), openssl.freeBuffer);
    X509* certificate = bio ? openssl.readCertificate(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    const bool found = certificate != nullptr;
    openssl.freeCertificate(certificate);
    // The parser leaves its complaints in this thread's queue, where the next TLS handshake would
    // find them and take them for its own.
    openssl.clearErrors();
    return found;
}

} // namespace

std::string fTrustedAuthorities(const std::string& systemBundle, const std::string& caFile) {
    std::string own;
    // Cleared so that a value left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    if (!fReadWhole(caFile, own)) {
        const int error = errno;
        throw std::runtime_error("The certificate authority file " + caFile +
                                 " (setting CaFile) cannot be read" +
                                 (error ? std::string(": ") + std::strerror(error) : std::string()));
    }
    if (!fHoldsCertificate(own))
        throw std::runtime_error("The certificate authority file " + caFile +
                                 " (setting CaFile) holds no certificate in PEM form");
    std::string all;
    // The added line end keeps a bundle without a final one from running its last END line into
    // the first BEGIN line of own, which would spoil that certificate.
    if (!systemBundle.empty() && fReadWhole(systemBundle, all)) all += '\n';
    return all + own;
}

} // namespace qel
