/*
 * Loads a PEM certificate and key into a server's SSL context and installs an ALPN callback that
 * notes what clients offer. OpenSSL calls fSelectProtocol during a handshake whose client sent the
 * extension; it appends one joined string to the record, which fAll copies out under the same
 * mutex. The context keeps a bare pointer to the record, so the record must outlive the handshakes
 * made with it.
 */
#include "support/TestTls.h"

#include <memory>

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

namespace qel::test {

std::vector<std::string> TOfferedProtocols::fAll() const {
    const std::lock_guard lock(mutex_);
    return offered_;
}

void TOfferedProtocols::pAdd(std::string offered) {
    const std::lock_guard lock(mutex_);
    offered_.push_back(std::move(offered));
}

namespace {

int fSelectProtocol(SSL*, const unsigned char** out, unsigned char* outSize, const unsigned char* in,
                    unsigned int inSize, void* user) {
    std::string offered;
    bool http11 = false;
    // The client's list: each name after a length byte.
    for (unsigned int i = 0; i < inSize && i + 1 + in[i] <= inSize; i += 1u + in[i]) {
        // For the 12 bytes 2 "h2" 8 "http/1.1", i goes 0, 3, 12 and offered becomes "h2,http/1.1".
        // A name whose length runs past the list ends the loop.
        const std::string name(reinterpret_cast<const char*>(in + i + 1), in[i]);
        offered += (offered.empty() ? "" : ",") + name;
        // The answer points into the client's own list, so nothing has to be kept alive for it
        // here.
        if (name == "http/1.1") {
            *out = in + i + 1;
            *outSize = in[i];
            http11 = true;
        }
    }
    static_cast<TOfferedProtocols*>(user)->pAdd(offered);
    // NOACK lets the handshake go on without an agreed protocol.
    return http11 ? SSL_TLSEXT_ERR_OK : SSL_TLSEXT_ERR_NOACK;
}

} // namespace

bool fSetUpServerTls(SSL_CTX& context, const TPemPair& identity, TOfferedProtocols& record) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> certBio(
        BIO_new_mem_buf(identity.certificate.data(), static_cast<int>(identity.certificate.size())),
        &BIO_free);
    const std::unique_ptr<BIO, decltype(&BIO_free)> keyBio(
        BIO_new_mem_buf(identity.key.data(), static_cast<int>(identity.key.size())), &BIO_free);
    const std::unique_ptr<X509, decltype(&X509_free)> cert(
        PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr), &X509_free);
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    // The certificate goes in first, so that OpenSSL can check the key against it. The context
    // takes its own references, and the local owners release just theirs.
    if (!cert || !key || SSL_CTX_use_certificate(&context, cert.get()) != 1 ||
        SSL_CTX_use_PrivateKey(&context, key.get()) != 1)
        return false;
    SSL_CTX_set_alpn_select_cb(&context, &fSelectProtocol, &record);
    return true;
}

} // namespace qel::test
