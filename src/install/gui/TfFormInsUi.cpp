// The components of the installation window and their places.
#include "common/gui/ButtonKeys.h"
#include "common/gui/PlainText.h"
#include "install/gui/NotesView.h"
#include "install/gui/TfFormIns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qel {

namespace {

QPushButton* fButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    pReturnPressesButton(*button);
    return button;
}

QLabel* fPanel(QWidget* parent) {
    auto* panel = new QLabel(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A label left to detect the format would render markup found in a page's link or a server's
    // text.
    panel->setTextFormat(Qt::PlainText);
    panel->setMinimumWidth(0);
    return panel;
}

} // namespace

// Runs before the constructor connects signals and calls FormCreate, which both use these widgets.
// Qt's parent chain owns them, so the members are plain pointers. The window's font is already set
// by then, and the bold and italic copies below start from it.
void TfFormIns::pComponentsBuild() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* pageArea = new QVBoxLayout;
    pageArea->setContentsMargins(10, 10, 10, 10);
    PageControl = new QTabWidget(this);
    // Bold tab captions only: the notes keep the fonts of their own markup.
    QFont bold = PageControl->tabBar()->font();
    bold.setBold(true);
    PageControl->tabBar()->setFont(bold);
    // The first two pages stay empty: only the final page gets a view, and the others are just
    // brought to the front or hidden while their documents load.
    tsWebAkt = new QWidget(PageControl);
    tsWebOld = new QWidget(PageControl);
    tsWebFinal = new QWidget(PageControl);
    PageControl->addTab(tsWebAkt, QStringLiteral("Popis -"));
    PageControl->addTab(tsWebOld, QStringLiteral("Popis -"));
    PageControl->addTab(tsWebFinal, QStringLiteral("Popis verzie"));
    auto* finalLayout = new QVBoxLayout(tsWebFinal);
    finalLayout->setContentsMargins(0, 0, 0, 0);
    finalLayout->setSpacing(0);
    WebBrowserFinal = new TNotesView(tsWebFinal);
    StatusBarWeb = fPanel(tsWebFinal);
    QFont italic = StatusBarWeb->font();
    italic.setItalic(true);
    StatusBarWeb->setFont(italic);
    // Ignoring the text's width keeps a long address of a hovered link from widening the window.
    StatusBarWeb->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    finalLayout->addWidget(WebBrowserFinal, 1);
    finalLayout->addWidget(StatusBarWeb);
    pageArea->addWidget(PageControl);
    outer->addLayout(pageArea, 1);

    PanelKoniec = new QWidget(this);
    PanelKoniec->setFixedHeight(41);
    auto* buttons = new QHBoxLayout(PanelKoniec);
    // Of the row's 41 pixels, the 8 below leave 33 for the buttons.
    buttons->setContentsMargins(10, 0, 10, 8);
    bbImport = fButton(QStringLiteral("Spustiť inštaláciu"), PanelKoniec);
    QFont importFont = bbImport->font();
    importFont.setBold(true);
    bbImport->setFont(importFont);
    bbImport->setFixedWidth(150);
    bbRefresh = fButton(QStringLiteral("Obnoviť stránku"), PanelKoniec);
    bbRefresh->setFixedWidth(150);
    Gauge = new QProgressBar(PanelKoniec);
    Gauge->setFixedSize(150, 21);
    QPalette bar = Gauge->palette();
    bar.setColor(QPalette::Highlight, QColor(44, 87, 173));
    Gauge->setPalette(bar);
    // A hidden widget takes no room in the layout, so the stretch after it fills the gap until the
    // gauge is shown.
    Gauge->setVisible(false);
    bbKoniec = fButton(QStringLiteral("&Koniec"), PanelKoniec);
    buttons->addWidget(bbImport);
    buttons->addWidget(bbRefresh);
    buttons->addWidget(Gauge);
    // Takes the spare width, which keeps bbKoniec at the right edge.
    buttons->addStretch(1);
    buttons->addWidget(bbKoniec);
    outer->addWidget(PanelKoniec);

    StatusBarImp = new QStatusBar(this);
    StatusBarImp->setSizeGripEnabled(false);
    // The panels never widen the window: what does not fit is cut off at its edge.
    StatusBarImp->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    StatusBarImpPanels = {fPanel(StatusBarImp), fPanel(StatusBarImp)};
    // Only a starting width: each resize sets it anew in FormResize to the bar's width less 350,
    // but not below 0, so a bar of 784 gives 434. The second panel stretches over the rest.
    StatusBarImpPanels[0]->setFixedWidth(620);
    StatusBarImp->addWidget(StatusBarImpPanels[0]);
    StatusBarImp->addWidget(StatusBarImpPanels[1], 1);
    // The hint carries a download's error text, headers of the server included.
    pPlainToolTips(*StatusBarImp);
    outer->addWidget(StatusBarImp);
}

} // namespace qel
