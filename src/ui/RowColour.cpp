/*
 * Picks a row's text colour from its verdict code, settling the empty text before a number is read
 * from it.
 */
#include "ui/RowColour.h"

#include "analysis/VersionRules.h"

namespace qel {

TRowColour fRowColour(const std::string& exc) {
    if (exc.empty()) return TRowColour::Grey;
    const int code = fCodeNumber(exc, 0);
    if (code == 0) return TRowColour::Red;
    if (code == 10) return TRowColour::Grey;
    if (code >= 30 && code <= 40) return TRowColour::Green;
    return TRowColour::Normal;
}

} // namespace qel
