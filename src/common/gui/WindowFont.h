#pragma once
// The font of the program's windows: Tahoma at 8 points where it is installed, else the desktop's
// sans-serif font at the same size.
#include <QFont>

namespace qel {

QFont fWindowFont();

} // namespace qel
