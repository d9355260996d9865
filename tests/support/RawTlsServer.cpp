/*
 * Runs a TLS server on one background thread that takes connections one after another, records
 * each request and lets a script write the raw reply. The constructor prepares the TLS context and
 * the socket before it starts the thread; the destructor sets stopping_, wakes a blocked
 * connection and joins before freeing either. The script acts through TRawConnection, which
 * watches the same stopping_ flag. TSilentListener needs only the listening socket.
 */
#include "support/RawTlsServer.h"

#include <cctype>
#include <chrono>
#include <csignal>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qel::test {

// The port is left at 0 for bind, so the system picks a free one, and getsockname then tells
// which. The caller owns the returned descriptor.
int fListenLocal(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("the test server finds no free port");
    }
    port = ntohs(address.sin_port);
    return fd;
}

bool TRawConnection::pSend(std::string_view bytes) {
    while (!bytes.empty()) {
        if (stopping_) return false;
        const int n = SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()));
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void TRawConnection::pReset() {
    // Lingering switched on with zero seconds makes close drop unsent data and send a reset.
    // Nothing happens on the wire until pServe closes the descriptor.
    const linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    reset_ = true;
}

void TRawConnection::pHold() {
    // This occupies the only serving thread, so further clients wait unaccepted until the server
    // is destroyed.
    while (!stopping_)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TRawTlsServer::TRawTlsServer(const TPemPair& identity, TScript script) : script_(std::move(script)) {
    // A client that has gone makes a write raise SIGPIPE, which would end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context || !fSetUpServerTls(*context, identity, protocols_)) {
        SSL_CTX_free(context);
        throw std::runtime_error("the raw test server refuses its certificate");
    }
    context_ = context;
    listenFd_ = fListenLocal(port_);
    // Started last, because pServe uses the context and the listening socket at once.
    thread_ = std::thread([this] { pServe(); });
}

TRawTlsServer::~TRawTlsServer() {
    stopping_ = true;
    // Closing both directions wakes a read or write blocked in the server thread. The descriptor
    // itself is left for pServe to close.
    if (const int fd = connectionFd_; fd >= 0) ::shutdown(fd, SHUT_RDWR);
    thread_.join();
    ::close(listenFd_);
    SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

std::string TRawTlsServer::fUrl(const std::string& target, const std::string& host) const {
    return "https://" + host + ":" + std::to_string(port_) + target;
}

std::vector<std::string> TRawTlsServer::fRequests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void TRawTlsServer::pServe() {
    while (!stopping_) {
        pollfd waiting{listenFd_, POLLIN, 0};
        // The 20 ms timeout bounds how long an idle server takes to notice stopping_.
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        connectionFd_ = fd;
        pServeOne(fd);
        connectionFd_ = -1;
        ::close(fd);
    }
}

namespace {

// Header names ignore case, so the search runs on a lowered copy. That copy has the same length,
// so the position found also fits head; 17 is the length of the searched text. No such header
// means no body.
std::size_t fBodySize(const std::string& head) {
    std::string lower;
    for (const char c : head)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = lower.find("\r\ncontent-length:");
    return at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
}

} // namespace

void TRawTlsServer::pServeOne(int fd) {
    // A client that stops mid-request must not hold the server.
    const timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
        std::string request;
        char buffer[4096];
        std::size_t headEnd = std::string::npos;
        // Reads until the headers, their blank line and the announced body are there: a head of
        // 100 bytes with Content-Length 20 needs 100 + 4 + 20 = 124 bytes.
        while (headEnd == std::string::npos ||
               request.size() < headEnd + 4 + fBodySize(request.substr(0, headEnd))) {
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            // A closed connection or the receive timeout ends the reading, and what came so far is
            // still recorded.
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
            headEnd = request.find("\r\n\r\n");
        }
        {
            const std::lock_guard lock(mutex_);
            // Recorded before the script runs, so a test that has received the scripted answer
            // finds its request in fRequests.
            requests_.push_back(request);
        }
        TRawConnection connection(ssl, fd, stopping_);
        // Without complete headers the script is skipped; a body cut short does not prevent it.
        if (headEnd != std::string::npos) script_(connection);
        // A reset connection closes with nothing more said, so the close sends the reset.
        if (!connection.fWasReset()) SSL_shutdown(ssl);
    }
    SSL_free(ssl);
}

TSilentListener::TSilentListener() {
    fd_ = fListenLocal(port_);
}

TSilentListener::~TSilentListener() {
    ::close(fd_);
}

std::string TSilentListener::fUrl(const std::string& target) const {
    return "https://localhost:" + std::to_string(port_) + target;
}

} // namespace qel::test
