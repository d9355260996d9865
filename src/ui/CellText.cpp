/*
 * Converts a stored value to its display text by the kind of field it belongs to. The same two
 * field tests also answer whether a column has a fixed-form text, so both answers stay in step.
 */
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

bool fIsDateField(const std::string& field) {
    return fIsOneOf(field, {"Dat", "pDat", "iDat"});
}

bool fIsVersionField(const std::string& field) {
    return fIsOneOf(field, {"Ver", "pVer", "iVer"});
}

} // namespace

std::string fCellText(const std::string& field, const std::string& stored) {
    // Has to come before the version case, which would otherwise put a "v" into an empty cell.
    if (stored.empty()) return stored;
    if (fIsDateField(field)) return fDateDotted(stored);
    if (fIsVersionField(field)) return "v" + fVersionDotted(stored);
    return stored;
}

bool fHasDisplayForm(const std::string& field) {
    return fIsDateField(field) || fIsVersionField(field);
}

} // namespace qel
