#include "install/gui/FormInsDownload.h"

#include "common/gui/MessageDlg.h"
#include "platform/InternetState.h"
#include "platform/SpawnStarter.h"

#include <utility>

namespace qel {

TInstallPlatform& fInstallPlatform() {
    static TInstallPlatform platform;
    return platform;
}

TFormInsDownload::TFormInsDownload(QWidget* window, TInstallWidgets widgets, std::function<void()> close,
                                   TInstallInputs inputs, std::string& Nav)
    : messages_(std::make_unique<TQtMessages>(window)), view_(widgets, std::move(close)) {
    TInstallPlatform platform = fInstallPlatform();
    if (!platform.internet) {
        ownInternet_ = std::make_unique<TRouteInternetState>();
        platform.internet = ownInternet_.get();
    }
    if (!platform.starter) {
        ownStarter_ = std::make_unique<TSpawnStarter>();
        platform.starter = ownStarter_.get();
    }
    sequence_ = std::make_unique<TInstallSequence>(
        std::move(inputs), view_,
        TInstallServices{*messages_, *platform.internet, *platform.starter, runner_}, Nav);
}

TFormInsDownload::~TFormInsDownload() {
    // No step may outlive the objects it works on.
    sequence_->pCancel();
}

} // namespace qel
