#pragma once
// Certificates made for one test run with OpenSSL: an authority, server certificates it signs
// (for any host names, valid or expired), and self-signed ones. All as PEM text.
#include <chrono>
#include <string>
#include <vector>

namespace qel::test {

struct TPemPair {
    std::string certificate;
    std::string key;
};

// A certificate's validity, relative to now.
struct TValidity {
    std::chrono::hours from{-24};
    std::chrono::hours to{24};
};

class TTestAuthority {
  public:
    explicit TTestAuthority(const std::string& name = "QelUpd Test Authority");

    const std::string& fCertificatePem() const { return own_.certificate; }

    // A server certificate for hosts (DNS names, or IPv4 addresses in dotted form).
    TPemPair fServerCertificate(const std::vector<std::string>& hosts, TValidity validity = {}) const;

  private:
    TPemPair own_;
};

// A server certificate that signs itself: no authority vouches for it.
TPemPair fSelfSignedCertificate(const std::vector<std::string>& hosts);

// One authority for the whole test program (making a key takes time), and the certificate it signs
// for "localhost".
const TTestAuthority& fSharedAuthority();
const TPemPair& fLocalhostIdentity();

} // namespace qel::test
