/*
 * Runs an httplib TLS server on its own thread and turns the test's calls into routes whose
 * handlers build the answers. fRecording wraps these handlers and stores the request under mutex_
 * before the answer is made, so fRequests also shows requests still waiting for one. Handlers that
 * wait do so on stopping_ through fWaitWhileRunning; the destructor sets stopped_, wakes them and
 * only then stops and joins the server. TRangedFile has a mutex of its own, because the test
 * changes it while server threads answer from it.
 */
#include "support/HttpsTestServer.h"

#include "support/RangeAnswer.h"

#include <cctype>
#include <stdexcept>
#include <utility>

namespace qel::test {

namespace {

bool fSameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Routes are regular expressions; a test names plain paths.
std::string fPattern(const std::string& path) {
    std::string pattern;
    for (const char c : path) {
        // The path "/a.zip" becomes "/a\.zip"; unescaped, the dot would match any character.
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

} // namespace

std::string TRecordedRequest::fHeader(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (fSameName(key, name)) return value;
    return {};
}

// protocols_ is declared before server_, so it is already built when the TLS callback hands it on.
THttpsTestServer::THttpsTestServer(const TPemPair& identity)
    : server_(
          [this, &identity](SSL_CTX& context) { return fSetUpServerTls(context, identity, protocols_); }) {
    if (!server_.is_valid()) throw std::runtime_error("the test server refuses its certificate");
    // Binding before the thread starts makes the port known to fUrl and lets a failure throw while
    // there is no thread to join.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server finds no free port");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Returning only once the server runs means that stop in the destructor finds a running loop
    // to end.
    while (!server_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

THttpsTestServer::~THttpsTestServer() {
    {
        // The flag changes under the mutex its waiters hold while testing it; otherwise a waiter
        // could miss the notification and sleep out its interval, up to an hour.
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
    server_.stop();
    thread_.join();
}

std::string THttpsTestServer::fUrl(const std::string& target, const std::string& host) const {
    return "https://" + host + ":" + std::to_string(port_) + target;
}

httplib::Server::Handler THttpsTestServer::fRecording(httplib::Server::Handler handler) {
    // In the handler, not before routing: only here has the body been read.
    return [this, handler](const httplib::Request& request, httplib::Response& response) {
        TRecordedRequest record{request.method, request.target, request.version, {}, request.body};
        for (const auto& [key, value] : request.headers)
            record.headers.emplace_back(key, value);
        {
            // The lock ends before handler runs, because a handler may call fWaitWhileRunning,
            // which takes the same non-recursive mutex.
            const std::lock_guard lock(mutex_);
            requests_.push_back(std::move(record));
        }
        handler(request, response);
    };
}

bool THttpsTestServer::fWaitWhileRunning(std::chrono::milliseconds interval) {
    std::unique_lock lock(mutex_);
    // wait_for returns the predicate's value, so true here means the interval passed with the
    // server still running; a stop ends the wait early with false.
    return !stopping_.wait_for(lock, interval, [this] { return stopped_; });
}

void THttpsTestServer::pServe(const std::string& path, int status, const std::string& body,
                              const THeaderList& headers, TBodyForm form) {
    const auto handler = fRecording([=](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        for (const auto& [key, value] : headers)
            response.set_header(key, value);
        if (form == TBodyForm::WithLength) {
            response.body = body;
            return;
        }
        response.set_chunked_content_provider("application/octet-stream",
                                              [body](std::size_t, httplib::DataSink& sink) {
                                                  // In chunked coding a chunk of length 0 marks the
                                                  // end, and done writes that mark, so an empty body
                                                  // writes no chunk of its own.
                                                  if (!body.empty()) sink.write(body.data(), body.size());
                                                  sink.done();
                                                  return true;
                                              });
    });
    server_.Get(fPattern(path), handler);
    server_.Post(fPattern(path), handler);
}

void THttpsTestServer::pServeCutOff(const std::string& path, std::int64_t announced,
                                    const std::string& sent) {
    const auto handler = fRecording([=](const httplib::Request&, httplib::Response& response) {
        // The announced size becomes Content-Length: with 100 announced and 10 bytes sent, the
        // client still expects 90 when the connection ends.
        response.set_content_provider(static_cast<std::size_t>(announced), "application/octet-stream",
                                      [sent](std::size_t, std::size_t, httplib::DataSink& sink) {
                                          sink.write(sent.data(), sent.size());
                                          return false; // the connection ends here
                                      });
    });
    server_.Get(fPattern(path), handler);
    server_.Post(fPattern(path), handler);
}

void THttpsTestServer::pServeDribble(const std::string& path, const std::string& chunk,
                                     std::chrono::milliseconds interval, int times) {
    server_.Get(fPattern(path), fRecording([=, this](const httplib::Request&, httplib::Response& response) {
                    // A new count for each request, held by pointer so that the provider's calls
                    // and copies share it. With times 3 the third chunk calls done; with 0 the
                    // count is not touched and chunks go on until the server stops.
                    auto sentSoFar = std::make_shared<int>(0);
                    response.set_chunked_content_provider("application/octet-stream",
                                                          [=, this](std::size_t, httplib::DataSink& sink) {
                                                              if (!fWaitWhileRunning(interval)) return false;
                                                              sink.write(chunk.data(), chunk.size());
                                                              if (times > 0 && ++*sentSoFar >= times)
                                                                  sink.done();
                                                              return true;
                                                          });
                }));
}

void TRangedFile::pChange(std::string bytes, std::string etag) {
    const std::lock_guard lock(mutex_);
    bytes_ = std::move(bytes);
    etag_ = std::move(etag);
}

void TRangedFile::pCutNextAt(std::int64_t bytes, bool hold) {
    const std::lock_guard lock(mutex_);
    cutAt_ = bytes;
    holdCut_ = hold;
}

void TRangedFile::pRefuseNextRange() {
    const std::lock_guard lock(mutex_);
    refuseRange_ = true;
}

void TRangedFile::pAnswer(const httplib::Request& request, httplib::Response& response) {
    // The answer is written after the handler returns, so the hold runs unlocked.
    const std::lock_guard lock(mutex_);
    // A request without a Range header is answered as usual and leaves the refusal armed. The
    // refusal returns before the cut is taken, so a cut that is also set waits for the following
    // answer.
    if (refuseRange_ && request.has_header("Range")) {
        refuseRange_ = false;
        // httplib applies the parsed ranges to the response after the handler returns; without
        // them the bare 416 goes out as set here.
        const_cast<httplib::Request&>(request).ranges.clear();
        response.status = 416;
        return;
    }
    // exchange uses up the cut and the hold: both return to their initial values, so one call of
    // pCutNextAt affects one answer.
    const bool hold = std::exchange(holdCut_, false);
    pAnswerRanged(request, response, bytes_, etag_, "application/zip", std::exchange(cutAt_, -1),
                  hold ? hold_ : std::function<void()>());
}

std::shared_ptr<TRangedFile> THttpsTestServer::pServeRanged(const std::string& path, std::string bytes,
                                                            std::string etag) {
    auto file = std::make_shared<TRangedFile>(std::move(bytes), std::move(etag));
    // Set before the route is registered, so no request can find it empty. The loop starts another
    // hour whenever one runs out; only the stop ends it.
    file->hold_ = [this] {
        while (fWaitWhileRunning(std::chrono::hours(1))) {
        }
    };
    // The route shares ownership of file, so it can still answer after the test has dropped its
    // pointer.
    server_.Get(fPattern(path),
                fRecording([file](const httplib::Request& request, httplib::Response& response) {
                    file->pAnswer(request, response);
                }));
    return file;
}

void THttpsTestServer::pRedirect(const std::string& path, int status, const std::string& location) {
    server_.Get(fPattern(path), fRecording([=](const httplib::Request&, httplib::Response& response) {
                    response.status = status;
                    response.set_header("Location", location);
                }));
}

void THttpsTestServer::pNeverAnswer(const std::string& path) {
    const auto hold = fRecording([this](const httplib::Request&, httplib::Response& response) {
        while (fWaitWhileRunning(std::chrono::hours(1))) {
        }
        // Reached only when the server stops, which lets the handler return and its thread end.
        response.status = 503;
    });
    server_.Get(fPattern(path), hold);
    server_.Post(fPattern(path), hold);
}

std::vector<TRecordedRequest> THttpsTestServer::fRequests() const {
    // The copy is made under the lock because handlers may be appending meanwhile.
    const std::lock_guard lock(mutex_);
    return requests_;
}

} // namespace qel::test
