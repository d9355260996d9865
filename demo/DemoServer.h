#pragma once
// The maker's web server for the demo: HTTPS on 127.0.0.1 and a free port, serving the agendas'
// notes pages, their change lists and update packages (by ranges, with an entity tag, so a broken
// download continues; each with its signature beside it, ".sig", by a key made for the server's run),
// and the report endpoint, which accepts a report whose access key is right, answers "OK" and keeps
// its raw body.
#include "support/TestCertificates.h"
#include "support/TestSigningKey.h"
#include "support/TestTls.h"

#include <httplib.h>

#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace qel::demo {

class TDemoServer {
  public:
    // identity: the server's certificate for 127.0.0.1; log, when given, gets one line per request
    // and every accepted report, descrambled.
    explicit TDemoServer(const qel::test::TPemPair& identity, std::ostream* log = nullptr);
    ~TDemoServer();
    TDemoServer(const TDemoServer&) = delete;
    TDemoServer& operator=(const TDemoServer&) = delete;

    int fPort() const { return port_; }
    // "https://127.0.0.1:<port>/", the WebBase of the demo suite.
    std::string fWebBase() const;
    // Base64 of the public key that signs the packages, the SigKey of the demo suite.
    std::string fSigKey() const { return signer_.fSigKey(); }
    // The raw bodies of the accepted reports, in the order they arrived.
    std::vector<std::string> fReports() const;

  private:
    struct TResource {
        std::string contentType;
        std::string bytes;
        std::string etag; // packages only: they are served by ranges too
    };
    void pResourcesBuild();
    void pServeResource(const httplib::Request& request, httplib::Response& response) const;
    void pReceiveReport(const httplib::Request& request, httplib::Response& response);
    void pLog(const std::string& line) const;

    qel::test::TOfferedProtocols protocols_;
    httplib::SSLServer server_;
    int port_ = 0;
    std::ostream* log_;
    qel::test::TTestSigningKey signer_;
    std::map<std::string, TResource> resources_; // by path below the web base; built before serving
    mutable std::mutex mutex_;
    std::vector<std::string> reports_;
    std::thread thread_;
};

} // namespace qel::demo
