/*
 * Makes X.509 certificates and their keys in memory and hands them out as PEM text. fCertificate
 * builds and signs each one; its callers choose the issuer, the authority flag, the hosts and the
 * validity. TTestAuthority keeps just its PEM pair and parses it again for each server
 * certificate. OpenSSL objects sit in owning pointers, and pCheck turns the failures passed to it
 * into exceptions.
 */
#include "support/TestCertificates.h"

#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace qel::test {

namespace {

// An owning pointer whose deleter calls the OpenSSL function given as Free, so the object is
// released on every way out, a throw from pCheck included.
template <typename T, auto Free> using TOwned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;
using TKey = TOwned<EVP_PKEY, EVP_PKEY_free>;
using TCert = TOwned<X509, X509_free>;

void pCheck(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

TKey fNewKey() {
    // P-256 keys are made in a moment, unlike RSA.
    TKey key(EVP_EC_gen("P-256"));
    pCheck(key != nullptr, "key generation failed");
    return key;
}

std::string fPem(auto write, auto* object) {
    const TOwned<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
    pCheck(bio && write(bio.get(), object), "PEM output failed");
    // data will point into the memory BIO and has no closing NUL, so the text is copied by size
    // while bio is still alive.
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// The null cipher leaves the key unencrypted, so fReadKey can load it without a passphrase.
std::string fKeyPem(EVP_PKEY* key) {
    return fPem(
        [](BIO* b, EVP_PKEY* k) {
            return PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);
        },
        key);
}

std::string fCertPem(X509* cert) {
    return fPem([](BIO* b, X509* c) { return PEM_write_bio_X509(b, c); }, cert);
}

// The context supplies what a value only names: "hash" is taken from the public key of cert, and
// "keyid" from the issuer. The public key must therefore be set in cert before this is called.
void pAddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    // X509_add_ext stores a copy, so this one is still freed here.
    const TOwned<X509_EXTENSION, X509_EXTENSION_free> extension(
        X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    pCheck(extension && X509_add_ext(cert, extension.get(), -1), "extension refused");
}

// Digits and dots alone count as an address; localhost contains letters and becomes a DNS entry.
bool fIsAddress(const std::string& host) {
    return !host.empty() && host.find_first_not_of("0123456789.") == std::string::npos;
}

// A certificate for subject, signed by issuerKey under issuerCert (itself when that is null).
TCert fCertificate(const std::string& subject, EVP_PKEY* key, X509* issuerCert, EVP_PKEY* issuerKey,
                   bool authority, const std::vector<std::string>& hosts, TValidity validity) {
    // Counts on across calls, so that certificates from one issuer differ in their serial number.
    static long serial = 1;
    TCert cert(X509_new());
    pCheck(cert != nullptr, "no memory");
    // X.509 counts versions from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    // Hours become seconds relative to now: the default from of -24 puts the start 86400 seconds
    // back.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), static_cast<long>(validity.from.count()) * 3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), static_cast<long>(validity.to.count()) * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(subject.c_str()), -1, -1, 0);
    // A certificate without an issuer is its own, so its subject name has to be filled in before
    // it is copied as the issuer name.
    X509* issuer = issuerCert ? issuerCert : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(issuer));
    if (authority) {
        pAddExtension(cert.get(), issuer, NID_basic_constraints, "critical,CA:TRUE");
        pAddExtension(cert.get(), issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        pAddExtension(cert.get(), issuer, NID_basic_constraints, "critical,CA:FALSE");
        pAddExtension(cert.get(), issuer, NID_ext_key_usage, "serverAuth");
    }
    pAddExtension(cert.get(), issuer, NID_subject_key_identifier, "hash");
    // This copies the issuer's subject key identifier, which fCertificate gave the issuer when it
    // was made.
    if (issuerCert) pAddExtension(cert.get(), issuer, NID_authority_key_identifier, "keyid:always");
    std::string names;
    // All hosts share one extension, as a comma-separated list of prefixed names; two hosts a and
    // b give DNS:a,DNS:b.
    for (const std::string& host : hosts)
        names += (names.empty() ? "" : ",") + std::string(fIsAddress(host) ? "IP:" : "DNS:") + host;
    if (!names.empty()) pAddExtension(cert.get(), issuer, NID_subject_alt_name, names);
    // Signing comes last because the signature covers everything set above. Without an issuer key
    // the certificate's own key signs.
    pCheck(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing failed");
    return cert;
}

TKey fReadKey(const std::string& pem) {
    const TOwned<BIO, BIO_free_all> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    TKey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    pCheck(key != nullptr, "unreadable key");
    return key;
}

TCert fReadCert(const std::string& pem) {
    const TOwned<BIO, BIO_free_all> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    TCert cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    pCheck(cert != nullptr, "unreadable certificate");
    return cert;
}

} // namespace

TTestAuthority::TTestAuthority(const std::string& name) {
    const TKey key = fNewKey();
    // Null issuer arguments make the authority sign itself. Its span, 48 hours back to 720 hours
    // ahead, encloses the default span of a server certificate, 24 hours each way.
    const TCert cert = fCertificate(name, key.get(), nullptr, nullptr, true, {},
                                    {std::chrono::hours(-48), std::chrono::hours(24 * 30)});
    own_ = {fCertPem(cert.get()), fKeyPem(key.get())};
}

TPemPair TTestAuthority::fServerCertificate(const std::vector<std::string>& hosts, TValidity validity) const {
    const TKey issuerKey = fReadKey(own_.key);
    const TCert issuer = fReadCert(own_.certificate);
    const TKey key = fNewKey();
    const TCert cert = fCertificate(hosts.empty() ? "server" : hosts.front(), key.get(), issuer.get(),
                                    issuerKey.get(), false, hosts, validity);
    return {fCertPem(cert.get()), fKeyPem(key.get())};
}

TPemPair fSelfSignedCertificate(const std::vector<std::string>& hosts) {
    const TKey key = fNewKey();
    const TCert cert =
        fCertificate(hosts.empty() ? "server" : hosts.front(), key.get(), nullptr, nullptr, false, hosts, {});
    return {fCertPem(cert.get()), fKeyPem(key.get())};
}

const TTestAuthority& fSharedAuthority() {
    // Made on the first call and kept until the program ends; the language runs this
    // initialisation once even if threads arrive together.
    static const TTestAuthority authority;
    return authority;
}

const TPemPair& fLocalhostIdentity() {
    static const TPemPair identity = fSharedAuthority().fServerCertificate({"localhost"});
    return identity;
}

} // namespace qel::test
