#include "install/gui/FormInsWindow.h"

#include "install/gui/TfFormIns.h"

namespace qel {

TFormInsFactory fFormInsDefaultFactory() {
    return
        [](QWidget* owner) -> std::unique_ptr<TFormInsWindow> { return std::make_unique<TfFormIns>(owner); };
}

} // namespace qel
