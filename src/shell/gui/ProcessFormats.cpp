#include "shell/gui/ProcessFormats.h"

#include <QLocale>

#include <clocale>
#include <locale>

namespace qel {

void pProcessFormatsFix() {
    // QLocale::c() writes 1234.5 without grouping; every QLocale made from here on follows it.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(c);
    // Streams and the C library format numbers, money and times the classic way; the character
    // classification keeps the user's encoding, so file names outside ASCII stay readable.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_CTYPE, "");
}

} // namespace qel
