#include "ui/CellText.h"

#include "analysis/VersionRules.h"
#include "common/CaseFold.h"

#include <initializer_list>

namespace qel {

namespace {

bool fIsOneOf(const std::string& field, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (fSameIgnoringCase(field, name)) return true;
    return false;
}

} // namespace

std::string fCellText(const std::string& field, const std::string& stored) {
    if (stored.empty()) return stored;
    if (fIsOneOf(field, {"Dat", "pDat", "iDat"})) return fDateDotted(stored);
    if (fIsOneOf(field, {"Ver", "pVer", "iVer"})) return "v" + fVersionDotted(stored);
    return stored;
}

} // namespace qel
