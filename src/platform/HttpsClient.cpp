#include "platform/HttpsClient.h"

#include "platform/HttpStatus.h"
#include "platform/PartFile.h"
#include "platform/UrlPath.h"

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

#include <curl/curl.h>

namespace qel {

THttpsLimits fReportLimits() {
    THttpsLimits limits;
    limits.total = std::chrono::seconds(30);
    return limits;
}

namespace {

constexpr const char* kCancelled = "The request was cancelled";

void pCurlStart() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("The HTTPS library cannot be initialised");
    });
}

// What one request collects while libcurl runs it.
struct TTransfer {
    explicit TTransfer(const THttpsRequest& r) : request(r) {}
    const THttpsRequest& request;
    CURL* easy = nullptr;
    THttpsResponse response;
    std::optional<TPartFile> part;
    // Header bytes of every response of this request: interim 1xx answers and redirects count.
    std::int64_t headerBytes = 0;
    bool headersEnded = false; // the blank line after the last response's headers arrived
    std::string refusal;       // a cap was exceeded or the answer cannot be used
    std::exception_ptr thrown; // from a callback of the caller or from the part file
};

long fStatusSoFar(CURL* easy) {
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

// A 2xx body in a coding nobody asked for is not the file or page it stands for: saving or parsing
// it would only fail later with a misleading message.
bool fUsableBody(TTransfer& t) {
    const long status = fStatusSoFar(t.easy);
    if (status < 200 || status > 299) return true;
    const std::string coding = fUnaskedContentEncoding(t.response.headerLines);
    if (coding.empty()) return true;
    // The name goes into the user's message: a server's few hundred bytes of it would only bury it.
    constexpr std::size_t kShown = 40;
    t.refusal = "The server sent the answer in the coding \"" + coding.substr(0, kShown) +
                (coding.size() > kShown ? "..." : "") + "\", which was not asked for";
    return false;
}

// The part file learns where the body of a 2xx answer goes: after the kept bytes it continues or
// from its start. False when the caller refuses the answer.
bool fPartStarted(TTransfer& t) {
    const long status = fStatusSoFar(t.easy);
    if (!t.part || status < 200 || status > 299) return true;
    const std::int64_t kept =
        t.request.onBodyStart ? t.request.onBodyStart(static_cast<int>(status), t.response.headerLines) : 0;
    if (kept < 0) {
        t.refusal = "The answer does not continue the kept part of the file";
        return false;
    }
    t.part->pStartAt(kept);
    return true;
}

// libcurl is C: nothing may be thrown through it, so an exception is kept and the transfer ended
// by returning a count other than the one received.
std::size_t fOnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<TTransfer*>(user);
    const std::size_t bytes = size * count;
    try {
        std::string_view line(data, bytes);
        // Only the line after a blank one starts a new response (after a 1xx or a redirect); a
        // header line that merely begins like a status line does not.
        if (t.headersEnded) {
            t.response.headerLines.clear();
            t.headersEnded = false;
        }
        t.headerBytes += static_cast<std::int64_t>(bytes);
        if (t.headerBytes > t.request.headerCap) {
            t.refusal =
                "The server sent more than " + std::to_string(t.request.headerCap) + " bytes of headers";
            return 0;
        }
        if (line.ends_with('\n')) line.remove_suffix(1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        t.response.bytesRead += static_cast<std::int64_t>(bytes);
        if (line.empty()) {
            t.headersEnded = true;
            if (!fUsableBody(t) || !fPartStarted(t)) return 0;
        } else {
            t.response.headerLines.emplace_back(line);
            if (t.request.onHeaderLine) t.request.onHeaderLine(line);
        }
        if (t.request.onBlockRead)
            t.request.onBlockRead(static_cast<std::int64_t>(bytes), t.response.bytesRead);
        return bytes;
    } catch (...) {
        t.thrown = std::current_exception();
        return 0;
    }
}

std::size_t fOnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<TTransfer*>(user);
    const std::size_t bytes = size * count;
    try {
        const std::string_view block(data, bytes);
        t.response.bodyBytes += static_cast<std::int64_t>(bytes);
        t.response.bytesRead += static_cast<std::int64_t>(bytes);
        if (t.part) {
            // Only a body that may become the file is written; an error page is not the package.
            if (const long status = fStatusSoFar(t.easy); status >= 100 && status <= 299)
                t.part->pWrite(block);
        } else {
            if (t.response.bodyBytes > t.request.memoryCap) {
                t.refusal = "The answer is larger than " + std::to_string(t.request.memoryCap) + " bytes";
                return 0;
            }
            t.response.body.append(block);
        }
        if (t.request.onBlockRead)
            t.request.onBlockRead(static_cast<std::int64_t>(bytes), t.response.bytesRead);
        return bytes;
    } catch (...) {
        t.thrown = std::current_exception();
        return 0;
    }
}

// A refused setting would silently drop a rule (https only, verification, a limit) on a libcurl
// that lacks it, so every refusal ends the request before it starts.
template <typename T> void pSetOption(CURL* easy, CURLoption option, const char* name, T value) {
    const CURLcode code = curl_easy_setopt(easy, option, value);
    if (code != CURLE_OK)
        throw std::runtime_error(std::string("The HTTPS library refused the setting ") + name + ": " +
                                 curl_easy_strerror(code));
}
#define QEL_CURL_SET(easy, option, value) pSetOption(easy, option, #option, value)

// libcurl 7.88 refuses a status line with a code below 100 before it hands the line or its code
// to anyone: the server did answer, so this is not the 500 of an answer that never came, but its
// code is lost. A libcurl that passes the line on lets the code be read from it.
constexpr const char* kCodeBelow100 = "Unsupported response code in HTTP response";

int fCodeOfStatusLine(const std::vector<std::string>& lines) {
    if (lines.empty()) return 0;
    const std::string& line = lines.front();
    const std::size_t blank = line.find(' ');
    if (!line.starts_with("HTTP/") || blank == std::string::npos) return 0;
    int code = 0;
    for (std::size_t i = blank + 1; i < line.size() && i < blank + 4; ++i) {
        if (line[i] < '0' || line[i] > '9') return 0;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

// The status of the answer by the rule of the callers: 500 only when no answer came at all.
int fStatusOfAnswer(const TTransfer& t, const std::optional<int>& result, const char* errorText) {
    const long status = fStatusSoFar(t.easy);
    if (status != 0) return static_cast<int>(status);
    if (result == CURLE_UNSUPPORTED_PROTOCOL && std::string_view(errorText) == kCodeBelow100)
        return t.headersEnded ? 0 : fCodeOfStatusLine(t.response.headerLines);
    return 500;
}

template <typename T, auto Free> using TOwned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

std::string fSystemBundle(CURL* easy) {
    char* path = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CAINFO, &path);
    return path ? path : "";
}

// The request's own header lines; nothing when it has none.
curl_slist* fRequestHeaders(const THttpsRequest& request) {
    std::vector<std::string> lines;
    if (request.method == THttpsMethod::Post) {
        // No "Expect: 100-continue": the body is small and the wait for the go-ahead only slows it.
        lines.emplace_back("Expect:");
        if (!request.contentType.empty()) lines.push_back("Content-Type: " + request.contentType);
    }
    lines.insert(lines.end(), request.headers.begin(), request.headers.end());
    curl_slist* list = nullptr;
    for (const std::string& line : lines) {
        curl_slist* longer = curl_slist_append(list, line.c_str());
        if (!longer) {
            curl_slist_free_all(list);
            throw std::runtime_error("Out of memory while preparing a request");
        }
        list = longer;
    }
    return list;
}

// Everything of the request but its trust: address, protocol, redirects, limits, callbacks, body.
void pSetOptions(TTransfer& t, const std::string& url, char* errorText, curl_slist* headers) {
    CURL* e = t.easy;
    const THttpsRequest& request = t.request;
    QEL_CURL_SET(e, CURLOPT_URL, url.c_str());
    QEL_CURL_SET(e, CURLOPT_ERRORBUFFER, errorText);
    QEL_CURL_SET(e, CURLOPT_NOSIGNAL, 1L);
    QEL_CURL_SET(e, CURLOPT_PROTOCOLS_STR, "https");
    QEL_CURL_SET(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // libcurl would offer HTTP/2, whose header names arrive in lower case.
    QEL_CURL_SET(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    const bool follow = request.redirects == THttpsRedirects::UpToFive;
    QEL_CURL_SET(e, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
    QEL_CURL_SET(e, CURLOPT_MAXREDIRS, follow ? 5L : 0L);
    QEL_CURL_SET(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.limits.connect.count()));
    QEL_CURL_SET(e, CURLOPT_LOW_SPEED_LIMIT, request.limits.lowSpeedBytes);
    QEL_CURL_SET(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.limits.lowSpeedTime.count()));
    QEL_CURL_SET(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.limits.total.count()));
    QEL_CURL_SET(e, CURLOPT_HEADERFUNCTION, &fOnHeader);
    QEL_CURL_SET(e, CURLOPT_HEADERDATA, static_cast<void*>(&t));
    QEL_CURL_SET(e, CURLOPT_WRITEFUNCTION, &fOnBody);
    QEL_CURL_SET(e, CURLOPT_WRITEDATA, static_cast<void*>(&t));
    if (request.method == THttpsMethod::Post) {
        QEL_CURL_SET(e, CURLOPT_POST, 1L);
        QEL_CURL_SET(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        QEL_CURL_SET(e, CURLOPT_POSTFIELDS, request.body.data());
    }
    if (headers) QEL_CURL_SET(e, CURLOPT_HTTPHEADER, headers);
}

// The end of the transfer in the response: complete (and the part file made dest), cancelled, or
// why not.
void pSetOutcome(TTransfer& t, const std::optional<int>& result, const char* errorText) {
    if (!result) {
        t.response.cancelled = true;
        t.response.error = kCancelled;
    } else if (*result != CURLE_OK) {
        t.response.libraryCode = *result;
        t.response.error = !t.refusal.empty() ? t.refusal
                           : *errorText       ? errorText
                                              : curl_easy_strerror(static_cast<CURLcode>(*result));
    } else if (!t.headersEnded) {
        // libcurl takes a connection closed inside the headers for an answer without a body.
        t.response.error = "The answer broke off in its headers";
    } else {
        t.response.complete = true;
        if (t.part && t.response.status >= 100 && t.response.status <= 299) t.part->pCommit();
    }
}

} // namespace

THttpsClient::THttpsClient(THttpsTrust trust) : trust_(std::move(trust)) {}

THttpsClient::~THttpsClient() = default;

void THttpsClient::pCancel() {
    cancelled_ = true;
    const std::lock_guard lock(runningMutex_);
    if (running_) curl_multi_wakeup(static_cast<CURLM*>(running_));
}

void THttpsClient::pSetTrust(void* easyHandle) const {
    auto* e = static_cast<CURL*>(easyHandle);
    if (!trust_.caFile.empty()) {
        const std::string system = trust_.systemBundle.empty() ? fSystemBundle(e) : trust_.systemBundle;
        const std::string authorities = fTrustedAuthorities(system, trust_.caFile);
        curl_blob blob{const_cast<char*>(authorities.data()), authorities.size(), CURL_BLOB_COPY};
        QEL_CURL_SET(e, CURLOPT_CAINFO_BLOB, &blob);
    } else if (!trust_.systemBundle.empty()) {
        QEL_CURL_SET(e, CURLOPT_CAINFO, trust_.systemBundle.c_str());
    }
    if (!trust_.systemBundle.empty()) QEL_CURL_SET(e, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    QEL_CURL_SET(e, CURLOPT_SSL_VERIFYPEER, 1L);
    QEL_CURL_SET(e, CURLOPT_SSL_VERIFYHOST, 2L);
}

THttpsResponse THttpsClient::fSend(const THttpsRequest& request) {
    TTransfer t(request);
    if (cancelled_) {
        t.response.cancelled = true;
        t.response.error = kCancelled;
        return t.response;
    }
    pCurlStart();
    const TOwned<CURL, curl_easy_cleanup> easy(curl_easy_init());
    const TOwned<CURLM, curl_multi_cleanup> multi(curl_multi_init());
    if (!easy || !multi) throw std::runtime_error("The HTTPS library cannot start a request");
    t.easy = easy.get();

    pSetTrust(t.easy);
    if (!request.keptPart.empty() && !request.dest.empty())
        t.part.emplace(request.dest, request.keptPart);
    else if (!request.dest.empty())
        t.part.emplace(request.dest);
    const std::string url = fUrlPathEncoded(request.url);
    char errorText[CURL_ERROR_SIZE] = {};
    const TOwned<curl_slist, curl_slist_free_all> headers(fRequestHeaders(request));
    pSetOptions(t, url, errorText, headers.get());

    const std::optional<int> result = fRun(multi.get(), t.easy);
    t.response.status = fStatusOfAnswer(t, result, errorText);
    if (t.thrown) std::rethrow_exception(t.thrown);
    pSetOutcome(t, result, errorText);
    return t.response;
}

std::optional<int> THttpsClient::fRun(void* multiHandle, void* easyHandle) {
    auto* multi = static_cast<CURLM*>(multiHandle);
    auto* easy = static_cast<CURL*>(easyHandle);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
    {
        const std::lock_guard lock(runningMutex_);
        running_ = multi;
    }
    std::optional<int> result;
    for (;;) {
        int active = 0;
        if (cancelled_) break;
        if (curl_multi_perform(multi, &active) != CURLM_OK) {
            result = CURLE_OUT_OF_MEMORY;
            break;
        }
        if (active == 0) {
            int left = 0;
            const CURLMsg* message = curl_multi_info_read(multi, &left);
            result = message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_RECV_ERROR;
            break;
        }
        // Returns when libcurl has work, after its own time-outs, or when pCancel wakes it.
        if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
            result = CURLE_OUT_OF_MEMORY;
            break;
        }
    }
    {
        const std::lock_guard lock(runningMutex_);
        running_ = nullptr;
    }
    curl_multi_remove_handle(multi, easy);
    return result;
}

} // namespace qel
