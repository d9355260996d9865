/*
 * Makes a factory that keeps its own copy of the platform pointers and hands each new window to
 * its caller.
 */
#include "install/gui/FormInsWindow.h"

#include "install/gui/TfFormIns.h"

namespace qel {

TFormInsFactory fFormInsDefaultFactory(TInstallPlatform platform) {
    return [platform](QWidget* owner) -> std::unique_ptr<TFormInsWindow> {
        return std::make_unique<TfFormIns>(owner, platform);
    };
}

} // namespace qel
