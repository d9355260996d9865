/*
 * Runs one download in three steps that share the object's state: fBegin clears the ground and
 * builds the transfer objects, pTransfer fetches and checks the package without touching the view
 * itself, and fEnd turns the stored result into status text, trail codes and boxes. The steps must
 * follow in this order, with pTransfer finished before fEnd, which destroys the objects it works
 * with. TDownloadGauge separately passes the progress on to the view.
 */
#include "install/Download.h"

#include "install/GaugeScale.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace qel {

void TDownloadGauge::SynapseDownHttpProgressNotification(const std::string&, std::int64_t CurrentProgress,
                                                         std::int64_t MaxProgress) {
    if (MaxProgress == -1) return;
    const TGaugeScaled gauge = fGaugeScaled(CurrentProgress, MaxProgress);
    view_.pGaugeProgress(gauge.position, gauge.maximum);
}

TDownload::TDownload(TDownloadView& view, TMessages& messages, TInternetState& internet, std::string& nav,
                     TDownloadAccess access, std::string keptPart)
    : view_(view), messages_(messages), internet_(internet), Nav(nav), access_(std::move(access)),
      keptPart_(std::move(keptPart)) {}

bool TDownload::fBegin(const std::string& Source, const std::string& Dest) {
    EcText.clear();
    EcHint.clear();
    ok_ = false;
    cancelled_ = false;
    Source_ = Source;
    Dest_ = Dest;
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link at Dest is found and removed
    // too.
    if (std::filesystem::exists(std::filesystem::symlink_status(Dest, ec))) {
        std::filesystem::remove(Dest, ec);
        if (ec) {
            Nav += "e21";
            return false;
        }
    }
    std::optional<std::string> publicKey;
    if (!access_.sigKey.empty() && !(publicKey = fSigKeyBytes(access_.sigKey))) {
        // A key that is set but broken never means that an unsigned package will do.
        pSignatureRefused(kSigKeyBroken, "");
        return false;
    }
    if (!internet_.fInternetConnected(EcText, EcHint)) {
        // No box and no code in the trail; only the status line says why nothing happens.
        view_.pStatusLine(EcText.empty() ? "Počítač nie je pripojený na internet." : EcText);
        view_.pStatusHint(EcHint);
        return false;
    }
    view_.pStatusLine("Stiahnutie súboru " + Source + " ...");
    view_.pGaugeZero();
    // The transfer objects must exist before the worker starts, because pCancel reads these
    // pointers from the window's thread.
    down_ = std::make_unique<TSynapseDownHttp>(access_.trust, access_.limits, keptPart_);
    signed_ = {};
    if (publicKey)
        signature_ = std::make_unique<TPackageSignature>(*publicKey, access_.trust, access_.limits);
    return true;
}

void TDownload::pTransfer(ISynapseDownHttpProgress& receiver) {
    ok_ = down_->fSynapseDownHttpProgress2(Source_, Dest_, &receiver, EcText, EcHint);
    if (!ok_ || !signature_) return;
    signed_ = signature_->fCheck(Source_, Dest_);
    // Also when cancelled: nothing may later take an unchecked package for a checked one.
    std::error_code ec;
    if (!signed_.valid) std::filesystem::remove(Dest_, ec);
}

void TDownload::pCancel() {
    cancelled_ = true;
    if (down_) down_->pCancel();
    if (signature_) signature_->pCancel();
}

bool TDownload::fEnd() {
    down_.reset();
    // Noted before the reset, since the lines below must still tell a package that was to be
    // checked from one taken without a key.
    const bool checked = signature_ != nullptr;
    signature_.reset();
    // This comes before the general cancel test so that ok_ turns false even for a cancelled
    // download whose file pTransfer has removed.
    if (ok_ && checked && !signed_.valid) {
        ok_ = false;
        if (!cancelled_) pSignatureRefused(signed_.text, signed_.hint);
        return false;
    }
    // A cancel wins over a finished transfer: the answer is false even when ok_ is true.
    if (cancelled_) return false;
    if (ok_) {
        view_.pStatusLine("Súbor úspešne prijatý ...");
        view_.pStatusHint("");
        return true;
    }
    view_.pStatusLine(EcText);
    view_.pStatusHint(EcHint);
    Nav += "e22";
    messages_.pError("Chyba!\r" + EcText);
    return false;
}

void TDownload::pSignatureRefused(const std::string& text, const std::string& hint) {
    EcText = text;
    EcHint = hint;
    view_.pStatusLine(EcText);
    view_.pStatusHint(EcHint);
    Nav += "e23";
    messages_.pError("POZOR !\r" + EcText);
}

} // namespace qel
