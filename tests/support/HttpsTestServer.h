#pragma once
// An HTTPS server on 127.0.0.1 and a free port for the tests of the client: answers as the test
// sets them up (status, headers written as given, body with or without its size, cut off, dribbled,
// by ranges, never), redirects, and records every request that reaches one of these answers and the protocols
// each client offered.
#include "support/TestCertificates.h"
#include "support/TestTls.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qel::test {

using THeaderList = std::vector<std::pair<std::string, std::string>>;

struct TRecordedRequest {
    std::string method;
    std::string target; // as sent, percent-encoding included
    std::string version;
    THeaderList headers;
    std::string body;
    // The first value of a header, its name compared without regard to letter case; "" if absent.
    std::string fHeader(const std::string& name) const;
};

enum class TBodyForm {
    WithLength, // Content-Length
    Chunked,    // Transfer-Encoding: chunked
};

// A file served by parts (support/RangeAnswer.h); a change takes effect with the next request.
class TRangedFile {
  public:
    TRangedFile(std::string bytes, std::string etag) : bytes_(std::move(bytes)), etag_(std::move(etag)) {}
    void pChange(std::string bytes, std::string etag);
    // The next answer ends its connection after so many bytes of its body; hold: only once the
    // server stops (a client that goes away meanwhile finds the rest never came).
    void pCutNextAt(std::int64_t bytes, bool hold = false);
    // The next request for a range is answered 416, as by a server that has lost its count.
    void pRefuseNextRange();
    void pAnswer(const httplib::Request& request, httplib::Response& response);

  private:
    friend class THttpsTestServer;
    std::mutex mutex_;
    std::string bytes_, etag_;
    std::int64_t cutAt_ = -1;
    bool holdCut_ = false;
    std::function<void()> hold_; // waits until the server stops
    bool refuseRange_ = false;
};

class THttpsTestServer {
  public:
    explicit THttpsTestServer(const TPemPair& identity);
    // Releases every held request, then stops.
    ~THttpsTestServer();
    THttpsTestServer(const THttpsTestServer&) = delete;
    THttpsTestServer& operator=(const THttpsTestServer&) = delete;

    int fPort() const { return port_; }
    // "https://" + host + ":" + port + target.
    std::string fUrl(const std::string& target, const std::string& host = "localhost") const;

    // GET and POST of path (compared after percent-decoding) answer status, headers and body.
    // A header list without a size header gets "Content-Length" added in the WithLength form.
    void pServe(const std::string& path, int status, const std::string& body, const THeaderList& headers = {},
                TBodyForm form = TBodyForm::WithLength);
    // GET and POST of path: announces announced bytes, sends sent, then closes the connection.
    void pServeCutOff(const std::string& path, std::int64_t announced, const std::string& sent);
    // Sends chunk every interval, times times (forever when times is 0), in chunked form.
    void pServeDribble(const std::string& path, const std::string& chunk, std::chrono::milliseconds interval,
                       int times = 0);
    // GET of path answers file by the request's range; the test changes file while it is served.
    std::shared_ptr<TRangedFile> pServeRanged(const std::string& path, std::string bytes, std::string etag);
    void pRedirect(const std::string& path, int status, const std::string& location);
    // Takes the request and keeps the client waiting for an answer until the server ends.
    void pNeverAnswer(const std::string& path);

    std::vector<TRecordedRequest> fRequests() const;
    std::vector<std::string> fOfferedProtocols() const { return protocols_.fAll(); }

  private:
    // handler, after the request has been recorded.
    httplib::Server::Handler fRecording(httplib::Server::Handler handler);
    bool fWaitWhileRunning(std::chrono::milliseconds interval);

    TOfferedProtocols protocols_;
    httplib::SSLServer server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    std::vector<TRecordedRequest> requests_;
};

} // namespace qel::test
