#include "install/gui/FormInsWindow.h"

namespace qel {

namespace {

class TNoFormIns final : public TFormInsWindow {
  public:
    void pShowModal() override {}
};

} // namespace

TFormInsFactory fFormInsDefaultFactory() {
    return [](QWidget*) -> std::unique_ptr<TFormInsWindow> { return std::make_unique<TNoFormIns>(); };
}

} // namespace qel
