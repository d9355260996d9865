#pragma once
// Ctrl+Tab and Ctrl+PgDn show the next page of a page control, Ctrl+Shift+Tab and Ctrl+PgUp the
// previous one, from anywhere in its window: a list with the focus would take Ctrl+PgDn and
// Ctrl+PgUp for itself, and the page control sees Ctrl+Tab only while it has the focus. Hidden and
// disabled pages are passed over; past the last page comes the first.
class QTabWidget;
class QWidget;

namespace qel {

void pPageKeysInstall(QTabWidget& pages, QWidget& window);

} // namespace qel
