#include "common/gui/WindowFont.h"

#include <QFontDatabase>

namespace qel {

QFont fWindowFont() {
    const QString tahoma = QStringLiteral("Tahoma");
    // "sans-serif" is the desktop's own choice through fontconfig's alias.
    QFont font(QFontDatabase::hasFamily(tahoma) ? tahoma : QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

} // namespace qel
