/*
 * Puts the installation sequence together with its view, worker and platform services, making the
 * internet and starter services the caller left null, and cancels the sequence before any of them
 * is destroyed.
 */
#include "install/gui/FormInsDownload.h"

#include "platform/InternetState.h"
#include "platform/SpawnStarter.h"

#include <utility>

namespace qel {

TFormInsDownload::TFormInsDownload(TInstallWidgets widgets, std::function<void()> close,
                                   TInstallInputs inputs, std::string& Nav, const TInstallPlatform& platform,
                                   TMessages& messages)
    : view_(widgets, std::move(close)) {
    TInternetState* internet = platform.internet;
    // A service the caller passes in stays the caller's; only one made here is held in
    // ownInternet_ and so deleted with this object.
    if (!internet) {
        ownInternet_ = std::make_unique<TRouteInternetState>();
        internet = ownInternet_.get();
    }
    TProgramStarter* starter = platform.starter;
    if (!starter) {
        ownStarter_ = std::make_unique<TSpawnStarter>();
        starter = ownStarter_.get();
    }
    sequence_ = std::make_unique<TInstallSequence>(
        std::move(inputs), view_, TInstallServices{messages, *internet, *starter, runner_}, Nav);
}

TFormInsDownload::~TFormInsDownload() {
    // No step may outlive the objects it works on.
    sequence_->pCancel();
}

} // namespace qel
