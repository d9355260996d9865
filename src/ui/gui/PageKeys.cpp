#include "ui/gui/PageKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>

namespace qel {

namespace {

// The page that many steps (negative: backwards) from the current one among the shown pages.
int fPageStepped(const QTabWidget& pages, int step) {
    const int count = pages.count();
    int index = pages.currentIndex();
    if (count == 0 || index < 0) return index;
    for (int tried = 0; tried < count; ++tried) {
        index = ((index + step) % count + count) % count;
        if (pages.isTabVisible(index) && pages.isTabEnabled(index)) return index;
    }
    return pages.currentIndex();
}

} // namespace

void pPageKeysInstall(QTabWidget& pages, QWidget& window) {
    const struct {
        QKeyCombination key;
        int step;
    } keys[] = {{Qt::CTRL | Qt::Key_Tab, 1},
                // Also Ctrl+Shift+Backtab, the form most keyboards send.
                {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
                {Qt::CTRL | Qt::Key_PageDown, 1},
                {Qt::CTRL | Qt::Key_PageUp, -1}};
    for (const auto& k : keys) {
        auto* shortcut = new QShortcut(QKeySequence(k.key), &window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &pages,
                         [&pages, step = k.step] { pages.setCurrentIndex(fPageStepped(pages, step)); });
    }
}

} // namespace qel
