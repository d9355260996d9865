#include "platform/gui/DesktopShellOpener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace qel {

bool fShellOpen(const std::string& target) {
    // Tolerant parsing percent-encodes the blanks and letters that catalogue paths may carry.
    const QUrl url(QString::fromStdString(target), QUrl::TolerantMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme(); // QUrl keeps it in lower case
    const bool web = scheme == QLatin1StringView("http") || scheme == QLatin1StringView("https");
    // Other schemes would let a catalogue start local files or programs through the desktop.
    if (!web && scheme != QLatin1StringView("mailto")) return false;
    if (web && url.host().isEmpty()) return false;
    return QDesktopServices::openUrl(url);
}

} // namespace qel
