#pragma once
// The text colour of a list row, chosen by its verdict code.
#include <string>

namespace qel {

enum class TRowColour {
    Normal, // the grid's own text colour
    Red,    // RGB 255, 0, 0: to be installed from the web site
    Grey,   // RGB 128, 128, 128: not installed, or an update that must wait
    Green   // RGB 0, 128, 0: the installed version is current
};

// exc: the row's Exc text. "0" and any non-numeric text are red, the empty text and "10" grey,
// 30 to 40 green, everything else normal.
TRowColour fRowColour(const std::string& exc);

} // namespace qel
