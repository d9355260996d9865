#include "platform/HttpsTrust.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace qel {

namespace {

bool fReadWhole(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    content = std::move(text).str();
    return !in.bad();
}

bool fHoldsCertificate(const std::string& pem) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
    X509* certificate = bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    const bool found = certificate != nullptr;
    X509_free(certificate);
    // The parser leaves its complaints in this thread's queue, where the next TLS handshake would
    // find them and take them for its own.
    ERR_clear_error();
    return found;
}

} // namespace

std::string fTrustedAuthorities(const std::string& systemBundle, const std::string& caFile) {
    std::string own;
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
    if (!systemBundle.empty() && fReadWhole(systemBundle, all)) all += '\n';
    return all + own;
}

} // namespace qel
