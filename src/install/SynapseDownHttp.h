#pragma once
// One HTTPS GET of an update package into a local file, with a report after every block read and
// the user's message decided by the status code.
#include "install/KeptDownload.h"
#include "platform/HttpsClient.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qel {

// Receives the progress of a download, on the thread that runs it.
class ISynapseDownHttpProgress {
  public:
    virtual ~ISynapseDownHttpProgress() = default;
    // After every block read. Text: the event's name, a blank and the bytes of this read.
    // CurrentProgress: bytes read so far, headers included. MaxProgress: the announced size, -1 while
    // none has been announced.
    virtual void SynapseDownHttpProgressNotification(const std::string& Text, std::int64_t CurrentProgress,
                                                     std::int64_t MaxProgress) = 0;
};

// "Kritická chyba pri sťahovaní!": what the user reads when a download broke down.
extern const char* const kDownloadCritical;

// One object serves one download.
class TSynapseDownHttp {
  public:
    // keptPart not empty: a download that breaks off keeps what arrived there, and the next one of
    // the same address continues it (install/KeptDownload.h).
    explicit TSynapseDownHttp(THttpsTrust trust = {}, THttpsLimits limits = {}, std::string keptPart = {});
    TSynapseDownHttp(const TSynapseDownHttp&) = delete;
    TSynapseDownHttp& operator=(const TSynapseDownHttp&) = delete;

    // Downloads UrlPathFile into LocPathFile (through LocPathFile + ".part", so nothing of a failed
    // response remains, or through the kept part). True when the whole body of a 1xx or 2xx answer
    // arrived. A kept part is asked for the rest of; an answer that does not continue it exactly
    // (416, or a range that starts or ends elsewhere) discards it and the file is asked for once more
    // from the start; a 200 starts it over. Otherwise EcText
    // is the user's message (fStatusText of the code, or kDownloadCritical when the transfer broke
    // off or an error was raised) and EcHint its detail (the code, or kDownloadCritical + "\r\r" +
    // the reason). Redirections are not followed. Raises nothing.
    bool fSynapseDownHttpProgress2(const std::string& UrlPathFile, const std::string& LocPathFile,
                                   ISynapseDownHttpProgress* ProgressMonitor, std::string& EcText,
                                   std::string& EcHint);

    // From any thread: ends the running download at once, and one not yet begun before it starts.
    void pCancel();

    // Bytes read, headers included, plus the kept bytes an answer continues; the whole size.
    std::int64_t Bytes = 0;
    std::int64_t MaxBytes = -1;

  private:
    // One request; from > 0 asks for the rest of the kept part. restart: the answer did not
    // continue the part, which must go.
    THttpsResponse fRequest(const std::string& url, const std::string& dest,
                            ISynapseDownHttpProgress* monitor, std::int64_t from, bool& restart);
    // Where the body of a 2xx answer goes in the kept part (see THttpsRequest::onBodyStart).
    std::int64_t fBodyStart(const std::string& url, int status, const std::vector<std::string>& lines,
                            std::int64_t from, bool& restart);

    THttpsTrust trust_;
    THttpsLimits limits_;
    std::string keptPart_;
    std::unique_ptr<TKeptDownload> kept_;
    std::atomic<bool> cancelled_{false};
    std::mutex senderMutex_;
    // Exists only while a download runs.
    std::unique_ptr<THttpsClient> HTTPSender;
};

} // namespace qel
