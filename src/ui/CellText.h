#pragma once
// What a cell of the main grids shows for the value its table stores.
#include <string>

namespace qel {

// Dates (Dat, iDat, pDat) in dotted form, empty when the stored value is not a sortable date;
// versions (Ver, iVer, pVer) as "v" + the dotted version, "v" alone when the value is shorter than
// four characters; anything else, and an empty value, unchanged. Field names ignore letter case.
std::string fCellText(const std::string& field, const std::string& stored);

// True for the date and version fields, whose cells show a text of fixed form.
bool fHasDisplayForm(const std::string& field);

} // namespace qel
