#include "install/SynapseDownHttp.h"

#include "platform/HttpStatus.h"

#include <exception>
#include <string_view>
#include <utility>

namespace qel {

const char* const kDownloadCritical = "Kritická chyba pri sťahovaní!";

namespace {

void pCritical(std::string& EcText, std::string& EcHint, const std::string& reason) {
    EcText = kDownloadCritical;
    EcHint = std::string(kDownloadCritical) + "\r\r" + reason;
}

} // namespace

TSynapseDownHttp::TSynapseDownHttp(THttpsTrust trust, THttpsLimits limits)
    : trust_(std::move(trust)), limits_(limits) {}

void TSynapseDownHttp::pCancel() {
    cancelled_ = true;
    const std::lock_guard lock(senderMutex_);
    if (HTTPSender) HTTPSender->pCancel();
}

bool TSynapseDownHttp::fSynapseDownHttpProgress2(const std::string& UrlPathFile,
                                                 const std::string& LocPathFile,
                                                 ISynapseDownHttpProgress* ProgressMonitor,
                                                 std::string& EcText, std::string& EcHint) {
    EcText.clear();
    EcHint.clear();
    Bytes = 0;
    MaxBytes = -1;

    THttpsRequest request;
    request.url = UrlPathFile;
    request.dest = LocPathFile;
    request.redirects = THttpsRedirects::None;
    request.limits = limits_;
    // The size is taken from the first line that announces one; a line that announces a size that
    // is not a number throws out of here and ends the download.
    request.onHeaderLine = [this](std::string_view line) {
        if (MaxBytes == -1) MaxBytes = fContentLength(line);
    };
    request.onBlockRead = [this, ProgressMonitor](std::int64_t block, std::int64_t) {
        Bytes += block;
        if (ProgressMonitor)
            ProgressMonitor->SynapseDownHttpProgressNotification("ReadCount " + std::to_string(block), Bytes,
                                                                 MaxBytes);
    };

    {
        const std::lock_guard lock(senderMutex_);
        HTTPSender = std::make_unique<THttpsClient>(trust_);
        if (cancelled_) HTTPSender->pCancel();
    }
    bool ok = false;
    try {
        const THttpsResponse response = HTTPSender->fSend(request);
        if (response.cancelled) {
            pCritical(EcText, EcHint, response.error);
        } else if (response.status < 100 || response.status > 299) {
            EcHint = std::to_string(response.status);
            EcText = fStatusText(response.status);
        } else if (!response.complete) {
            // A body that broke off is not the package, whatever its status line said.
            pCritical(EcText, EcHint, response.error);
        } else {
            ok = true;
        }
    } catch (const std::exception& error) {
        pCritical(EcText, EcHint, error.what());
    } catch (...) {
        pCritical(EcText, EcHint, "unknown error");
    }
    const std::lock_guard lock(senderMutex_);
    HTTPSender.reset();
    return ok;
}

} // namespace qel
