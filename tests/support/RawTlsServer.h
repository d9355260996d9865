#pragma once
// Servers that misbehave below what an HTTP library lets one write: a TLS server whose answer is
// a script of raw bytes (headers in any form, a reply cut off after its status line, endless
// headers, a reset), and a listener that never even completes the TLS handshake.
#include "support/TestCertificates.h"
#include "support/TestTls.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

typedef struct ssl_st SSL;

namespace qel::test {

class TRawConnection {
  public:
    TRawConnection(SSL* ssl, int fd, const std::atomic<bool>& stopping)
        : ssl_(ssl), fd_(fd), stopping_(stopping) {}
    // False once the client has gone or the server stops.
    bool pSend(std::string_view bytes);
    // Ends the connection with a TCP reset instead of a clean close.
    void pReset();
    // Keeps the connection open and silent until the server stops.
    void pHold();
    bool fWasReset() const { return reset_; }

  private:
    bool reset_ = false;
    SSL* ssl_;
    int fd_;
    const std::atomic<bool>& stopping_;
};

class TRawTlsServer {
  public:
    using TScript = std::function<void(TRawConnection&)>;
    // Every connection: handshake, the request read to the end of its headers (and its body) and
    // recorded, then script, then a clean close.
    TRawTlsServer(const TPemPair& identity, TScript script);
    ~TRawTlsServer();
    TRawTlsServer(const TRawTlsServer&) = delete;
    TRawTlsServer& operator=(const TRawTlsServer&) = delete;

    int fPort() const { return port_; }
    std::string fUrl(const std::string& target, const std::string& host = "localhost") const;
    // Each request as received: request line, headers and body, bytes as they came.
    std::vector<std::string> fRequests() const;
    std::vector<std::string> fOfferedProtocols() const { return protocols_.fAll(); }

  private:
    void pServe();
    void pServeOne(int fd);

    TScript script_;
    TOfferedProtocols protocols_;
    void* context_ = nullptr; // SSL_CTX
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connectionFd_{-1};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// Listens on 127.0.0.1 and never accepts: the system completes TCP connections, but no TLS
// handshake ever follows.
class TSilentListener {
  public:
    TSilentListener();
    ~TSilentListener();
    TSilentListener(const TSilentListener&) = delete;
    TSilentListener& operator=(const TSilentListener&) = delete;
    std::string fUrl(const std::string& target) const;

  private:
    int fd_ = -1;
    int port_ = 0;
};

// A listening socket on 127.0.0.1 and a free port; its port in port.
int fListenLocal(int& port);

} // namespace qel::test
