/*
 * Derives from a row's code and Fil text both the button to draw and the result of a click. The
 * two decisions are made separately, so a change to the codes has to be considered in both.
 */
#include "ui/ActionButton.h"

#include "analysis/VersionRules.h"
#include "common/CaseFold.h"

namespace qel {

std::optional<TActionButton> fActionButton(const std::string& exc, const std::string& fil,
                                           const std::string& webBase) {
    if (fil.empty()) return std::nullopt;
    switch (fCodeNumber(exc, 0)) {
    case 0:
        return TActionButton{fWebBaseCaption(webBase), false};
    case 20:
        return TActionButton{"Inštalovať", true};
    case 29:
        return TActionButton{"Inštalovať novšiu", true};
    case 30:
        return TActionButton{"Preinštalovať", false};
    default:
        return std::nullopt;
    }
}

std::string fWebBaseCaption(const std::string& webBase) {
    std::string caption = webBase;
    if (const auto scheme = caption.find("://"); scheme != std::string::npos) caption.erase(0, scheme + 3);
    if (!caption.empty() && caption.back() == '/') caption.pop_back();
    return caption;
}

TFilAction fFilAction(int recNo, const std::string& field, const std::string& fil, const std::string& exc) {
    if (recNo <= 0 || !fSameIgnoringCase(field, "Fil") || fil.empty()) return TFilAction::None;
    const int code = fCodeNumber(exc, 0);
    if (code == 0) return TFilAction::OpenPage;
    // The range is wider than the set of captions: 25 gives Install here although fActionButton
    // returns no button for it.
    if (code >= 20 && code <= 30) return TFilAction::Install;
    return TFilAction::None;
}

int fCaptionStart(int low, int high, int extent) {
    return (low + high - extent) / 2;
}

} // namespace qel
