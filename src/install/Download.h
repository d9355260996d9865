#pragma once
// The download step of the installation window: the package fetched into the work folder with its
// progress on the window's gauge, the outcome on its status line and in its trail.
#include "common/Messages.h"
#include "install/PackageSignature.h"
#include "install/SynapseDownHttp.h"
#include "platform/InternetState.h"

#include <memory>
#include <string>

namespace qel {

// What the download step shows in the window. Called on the window's thread.
class TDownloadView {
  public:
    virtual ~TDownloadView() = default;
    // Panel 0 of the status bar.
    virtual void pStatusLine(const std::string& text) = 0;
    // The status bar's hint.
    virtual void pStatusHint(const std::string& text) = 0;
    // The gauge at 0, its maximum kept.
    virtual void pGaugeZero() = 0;
    virtual void pGaugeProgress(int position, int maximum) = 0;
};

// Moves the view's gauge from the progress of a download: only once a size has been announced.
// Called where the view may be called.
class TDownloadGauge final : public ISynapseDownHttpProgress {
  public:
    explicit TDownloadGauge(TDownloadView& view) : view_(view) {}
    void SynapseDownHttpProgressNotification(const std::string& Text, std::int64_t CurrentProgress,
                                             std::int64_t MaxProgress) override;

  private:
    TDownloadView& view_;
};

struct TDownloadAccess {
    THttpsTrust trust;
    THttpsLimits limits;
    // The setting SigKey: empty, packages are taken as they come; else only a package with a valid
    // signature of this key is kept (install/PackageSignature.h).
    std::string sigKey{};
};

// One download of the window: fBegin on the window's thread, then pTransfer on a worker thread,
// then fEnd on the window's thread again.
class TDownload {
  public:
    // keptPart: where a download that breaks off keeps what arrived for the next attempt at the
    // same address (install/KeptDownload.h); empty: nothing is kept.
    TDownload(TDownloadView& view, TMessages& messages, TInternetState& internet, std::string& Nav,
              TDownloadAccess access = {}, std::string keptPart = {});

    // Removes an old Dest (else "e21" and false), asks whether the machine is online (else false
    // with only the status line saying so), then announces the download on the status line. True:
    // go on with pTransfer.
    bool fBegin(const std::string& Source, const std::string& Dest);
    // The transfer itself, on any thread; progress goes to receiver from that thread.
    void pTransfer(ISynapseDownHttpProgress& receiver);
    // The outcome on the status line and hint; a failure also appends "e22" and shows
    // "Chyba!\r" + EcText. A cancelled download ends without a word. True when Dest was written.
    // With a SigKey, a package without a valid signature is removed, with "e23" and
    // "POZOR !\r" + EcText; a SigKey that is no key stops fBegin that way before any request.
    bool fEnd();

    // From the window's thread, also while pTransfer runs on another: ends the transfer at once.
    void pCancel();

  private:
    TDownloadView& view_;
    TMessages& messages_;
    TInternetState& internet_;
    std::string& Nav;
    TDownloadAccess access_;
    std::string keptPart_;
    std::string Source_, Dest_;
    std::string EcText, EcHint;
    bool ok_ = false;
    bool cancelled_ = false;
    // Lives from fBegin to fEnd.
    std::unique_ptr<TSynapseDownHttp> down_;
    std::unique_ptr<TPackageSignature> signature_; // from fBegin to fEnd, when there is a SigKey
    TSignatureCheck signed_;

    void pSignatureRefused(const std::string& text, const std::string& hint);
};

} // namespace qel
