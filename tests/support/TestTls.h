#pragma once
// The server side of TLS shared by the test servers: the identity to present, and a record of the
// application protocols (ALPN) each client offered, which shows whether it asked for HTTP/2.
#include "support/TestCertificates.h"

#include <mutex>
#include <string>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace qel::test {

class TOfferedProtocols {
  public:
    // One entry per handshake that offered any: the protocols in the client's order, joined by ",".
    std::vector<std::string> fAll() const;
    void pAdd(std::string offered);

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> offered_;
};

// Presents identity and records offered protocols into record, choosing "http/1.1" when offered.
// False when OpenSSL refuses the identity.
bool fSetUpServerTls(SSL_CTX& context, const TPemPair& identity, TOfferedProtocols& record);

} // namespace qel::test
