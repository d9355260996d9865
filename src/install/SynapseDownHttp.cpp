/*
 * Downloads one file over HTTPS and can continue a part kept from an earlier attempt. The public
 * method sends a request from the kept length, sends a second one from zero when the answer does
 * not fit the part, then turns the outcome into texts and settles what becomes of the part.
 * Callbacks set on the request keep the byte counters that the progress monitor receives.
 * Cancelling may come from another thread, so the client pointer changes only under a mutex.
 */
#include "install/SynapseDownHttp.h"

#include "platform/HttpRange.h"
#include "platform/HttpStatus.h"

#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace qel {

const char* const kDownloadCritical = "Kritická chyba pri sťahovaní!";

namespace {

void pCritical(std::string& EcText, std::string& EcHint, const std::string& reason) {
    EcText = kDownloadCritical;
    EcHint = std::string(kDownloadCritical) + "\r\r" + reason;
}

bool fSuccess(int status) {
    return status >= 100 && status <= 299;
}

} // namespace

TSynapseDownHttp::TSynapseDownHttp(THttpsTrust trust, THttpsLimits limits, std::string keptPart)
    : trust_(std::move(trust)), limits_(limits), keptPart_(std::move(keptPart)) {}

void TSynapseDownHttp::pCancel() {
    // The flag is set before the lock is taken: either the client already exists and is cancelled
    // here, or fRequest creates it afterwards, sees the flag and cancels it itself.
    cancelled_ = true;
    const std::lock_guard lock(senderMutex_);
    if (HTTPSender) HTTPSender->pCancel();
}

std::int64_t TSynapseDownHttp::fBodyStart(const std::string& url, int status,
                                          const std::vector<std::string>& lines, std::int64_t from,
                                          bool& restart) {
    if (status == 206) {
        const std::optional<TContentRange> range = fContentRange(lines);
        const std::int64_t total = kept_->fRecord().total;
        // Appending is safe only when the answer is exactly the rest of the very file kept.
        if (from > 0 && range && range->first == from && range->last == total - 1 && range->total == total) {
            // The kept bytes count as read, so that Bytes is measured against the whole size. With
            // 600 of 1000 bytes kept, only the range 600 to 999 of 1000 gets here.
            Bytes += from;
            MaxBytes = total;
            return from;
        }
        // When no range was asked for, asking again from the start would be the same request, so
        // restart stays false.
        restart = from > 0;
        return -1;
    }
    // Asked for a range, the size lines were not taken: they would have been the rest's.
    if (from > 0) MaxBytes = fContentLengthOfHeaders(lines);
    kept_->pStartOver(url, fResponseValidator(lines), MaxBytes);
    return 0;
}

THttpsResponse TSynapseDownHttp::fRequest(const std::string& url, const std::string& dest,
                                          ISynapseDownHttpProgress* monitor, std::int64_t from,
                                          bool& restart) {
    Bytes = 0;
    MaxBytes = -1;
    THttpsRequest request;
    request.url = url;
    request.dest = dest;
    request.redirects = THttpsRedirects::None;
    request.limits = limits_;
    // The size is taken from the first line that announces one; a line that announces a size that
    // is not a number throws out of here and ends the download.
    request.onHeaderLine = [this, from](std::string_view line) {
        if (MaxBytes == -1 && from == 0) MaxBytes = fContentLength(line);
    };
    request.onBlockRead = [this, monitor](std::int64_t block, std::int64_t) {
        Bytes += block;
        if (monitor)
            monitor->SynapseDownHttpProgressNotification("ReadCount " + std::to_string(block), Bytes,
                                                         MaxBytes);
    };
    if (kept_) {
        request.keptPart = kept_->fPart();
        if (from > 0) request.headers = fRangeRequestHeaders(from, kept_->fRecord().validator);
        request.onBodyStart = [this, &url, from, &restart](int status,
                                                           const std::vector<std::string>& lines) {
            return fBodyStart(url, status, lines, from, restart);
        };
    }
    {
        const std::lock_guard lock(senderMutex_);
        HTTPSender = std::make_unique<THttpsClient>(trust_);
        if (cancelled_) HTTPSender->pCancel();
    }
    // The destructor runs on every way out, also when fSend throws, and resets the client under
    // the mutex so that pCancel cannot meet one being destroyed.
    struct TSenderRelease {
        TSynapseDownHttp& self;
        ~TSenderRelease() {
            const std::lock_guard lock(self.senderMutex_);
            self.HTTPSender.reset();
        }
    } release{*this};
    // Sent without holding the mutex; otherwise pCancel would wait for the transfer it is meant to
    // end.
    THttpsResponse response = HTTPSender->fSend(request);
    if (from > 0 && response.status == 416) restart = true;
    return response;
}

bool TSynapseDownHttp::fSynapseDownHttpProgress2(const std::string& UrlPathFile,
                                                 const std::string& LocPathFile,
                                                 ISynapseDownHttpProgress* ProgressMonitor,
                                                 std::string& EcText, std::string& EcHint) {
    EcText.clear();
    EcHint.clear();
    Bytes = 0;
    MaxBytes = -1;
    // Without a path for a kept part kept_ stays null, and the download starts at 0.
    if (!keptPart_.empty()) kept_ = std::make_unique<TKeptDownload>(keptPart_);
    bool ok = false;
    try {
        const std::int64_t from = kept_ ? kept_->fKeptFor(UrlPathFile) : 0;
        bool restart = false;
        THttpsResponse response = fRequest(UrlPathFile, LocPathFile, ProgressMonitor, from, restart);
        // There is at most one repeat: the second request starts at 0, and what it leaves in
        // restart is not looked at.
        if (restart && !response.cancelled) {
            kept_->pDiscard();
            response = fRequest(UrlPathFile, LocPathFile, ProgressMonitor, 0, restart);
        }
        std::error_code ec;
        if (response.cancelled) {
            pCritical(EcText, EcHint, response.error);
        } else if (!fSuccess(response.status)) {
            // The status is judged before completeness, so a 404 shows its code even when its body
            // broke off.
            EcHint = std::to_string(response.status);
            EcText = fStatusText(response.status);
        } else if (!response.complete) {
            // A body that broke off is not the package, whatever its status line said.
            pCritical(EcText, EcHint, response.error);
        } else if (MaxBytes > 0 && response.status == 206 &&
                   std::filesystem::file_size(LocPathFile, ec) != static_cast<std::uintmax_t>(MaxBytes)) {
            // A size that cannot be read comes back as the largest uintmax_t value, which also
            // differs from MaxBytes, so a missing file fails here too.
            std::filesystem::remove(LocPathFile, ec);
            pCritical(EcText, EcHint, "The continued file does not have the size of the whole");
        } else {
            ok = true;
        }
    } catch (const std::exception& error) {
        pCritical(EcText, EcHint, error.what());
    } catch (...) {
        pCritical(EcText, EcHint, "unknown error");
    }
    // Placed after the catch blocks, which do not rethrow, so the part is also settled when the
    // download ended in an exception.
    if (kept_) {
        if (ok)
            kept_->pDiscard();
        else
            kept_->pKeepOrDiscard();
    }
    return ok;
}

} // namespace qel
