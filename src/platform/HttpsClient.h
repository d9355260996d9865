#pragma once
// The one HTTPS client of the program. Every request verifies the server's certificate chain and
// host name, speaks HTTP/1.1 (so header names arrive as the server wrote them), gives up on a
// server that stops answering, and can be cancelled from another thread at any moment.
#include "platform/HttpsTrust.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// How long a request may take. A dead server is cut off by the connect time-out (TCP and TLS
// handshake), a silent or trickling one by the low-speed limit; the total limit bounds a request
// that must not hold its caller long.
struct THttpsLimits {
    std::chrono::milliseconds connect{15000};
    // A transfer slower than lowSpeedBytes per second for lowSpeedTime is cut off: a server that
    // sends a byte now and then would otherwise hold a download open for ever.
    long lowSpeedBytes = 1024;
    std::chrono::seconds lowSpeedTime{60};
    // Zero: no total limit.
    std::chrono::milliseconds total{0};
};

// The limits of the installation report, which is sent while its window closes.
THttpsLimits fReportLimits();

enum class THttpsMethod { Get, Post };

enum class THttpsRedirects {
    None,     // a 3xx answer is the response (packages)
    UpToFive, // followed up to five times, https to https only (notes pages)
};

struct THttpsRequest {
    THttpsMethod method = THttpsMethod::Get;
    // Blanks and non-ASCII bytes of the path are percent-encoded before sending.
    std::string url;
    std::string body;        // sent with Post
    std::string contentType; // sent with Post when not empty
    THttpsRedirects redirects = THttpsRedirects::None;
    // Further request header lines, "Name: value" each.
    std::vector<std::string> headers;
    // Not empty: the body of a 1xx or 2xx answer streams to dest + ".part", renamed to dest only
    // when the whole response arrived; nothing is left otherwise. Empty: the body is kept in memory.
    std::string dest;
    // Not empty (with dest): the body streams to this part file instead, which stays with what
    // arrived when the response is not whole, so that a later request can continue it.
    std::string keptPart;
    // With keptPart: once the headers of a 2xx answer have ended, how many bytes of the kept part
    // the body follows (0: it starts the part over); -1 refuses the answer, which then leaves the
    // part as it was and is not complete.
    std::function<std::int64_t(int status, const std::vector<std::string>& lines)> onBodyStart;
    std::int64_t memoryCap = 16 << 20;
    // Header bytes all responses of the request may send together, interim 1xx answers and
    // redirects included.
    std::int64_t headerCap = 64 << 10;
    THttpsLimits limits;
    // Every header line as it arrived, without its line end, the status line included; every
    // response of a redirect chain.
    std::function<void(std::string_view line)> onHeaderLine;
    // Every block read from the connection, header lines included: its size and the running total.
    std::function<void(std::int64_t block, std::int64_t total)> onBlockRead;
};

struct THttpsResponse {
    // The last status code received; 500 when no response arrived at all (no connection, refused,
    // failed TLS handshake or verification, time-out before the status line). A status line with a
    // code below 100 gives that code where libcurl passes the line on, 0 where it does not.
    int status = 500;
    // The whole response arrived: status line, headers and the whole body. Never for a 2xx answer
    // in a Content-Encoding other than identity, which no request asks for.
    bool complete = false;
    bool cancelled = false;
    // Why the response is not complete; empty when it is.
    std::string error;
    // libcurl's result code of the transfer (CURLcode): 0 when it ended well or was cancelled. The
    // kind of a failure, where error is the library's text in its language.
    int libraryCode = 0;
    // The lines of the last response, status line first, without line ends.
    std::vector<std::string> headerLines;
    std::string body; // only when the request has no dest
    std::int64_t bodyBytes = 0;
    std::int64_t bytesRead = 0; // header and body bytes
};

class THttpsClient {
  public:
    explicit THttpsClient(THttpsTrust trust = {});
    ~THttpsClient();
    THttpsClient(const THttpsClient&) = delete;
    THttpsClient& operator=(const THttpsClient&) = delete;

    // Sends one request and waits for its end. What went wrong on the network is in the response.
    // Throws std::runtime_error when the CaFile cannot be used, when libcurl refuses a setting of
    // the request (an older libcurl without https-only protocols, say), or when dest cannot be
    // written, and passes on what a callback throws; the request is then ended and no part file is
    // left.
    THttpsResponse fSend(const THttpsRequest& request);

    // From any thread: ends the running request at once, and every later one before it starts.
    void pCancel();

  private:
    // Which authorities the request trusts: the CaFile's beside the system's, or the system's.
    void pSetTrust(void* easy) const;
    // Runs the prepared transfer to its end: libcurl's result code, nothing when cancelled.
    std::optional<int> fRun(void* multi, void* easy);

    THttpsTrust trust_;
    std::atomic<bool> cancelled_{false};
    std::mutex runningMutex_;
    void* running_ = nullptr; // the libcurl multi handle of the request in flight
};

} // namespace qel
