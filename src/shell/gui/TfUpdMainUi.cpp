/*
 * Assembles the main window's widget tree from top to bottom and hands the pieces back through the
 * window's own fields. pMainWindowBuild stacks a client panel that takes the spare height, a fixed
 * button row and a status bar, then adds the context menu. The pages come from one table of texts,
 * with their data and layout function picked by TPage. Each widget gets a parent inside the
 * window, so Qt deletes it with the window and the stored pointers must not be deleted by hand.
 */
#include "shell/gui/TfUpdMainUi.h"

#include "common/gui/ButtonKeys.h"
#include "common/gui/PlainText.h"
#include "shell/gui/TfUpdMain.h"
#include "ui/TfData.h"
#include "ui/gui/GridLayout.h"
#include "ui/gui/TGridPage.h"
#include "ui/gui/TStatusPanels.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace qel {

namespace {

struct TPageSpec {
    TPage page;
    const char* name;
    const char* grid;
    const char* caption; // until the first refresh sets the counted ones
    const char* description;
    const char* accessibleName; // of the grid, for screen readers
};

// Tabs appear in the order of these rows. The first two texts are converted as Latin-1 and must
// stay ASCII; the others are converted as UTF-8.
const TPageSpec kPages[] = {
    {TPage::Akt1, "tsAkt1", "gAkt1", "  Aktualizácie  ",
     "Chýbajúce aktualizácie podľa dátumu vydania (od najstaršieho), ktoré je potrebné nainštalovať ...",
     "Dostupné aktualizácie"},
    {TPage::Akt2, "tsAkt2", "gAkt2", "  Správne verzie  ",
     "Agendy, pri ktorých sú inštalované aktuálne verzie ...", "Aktuálne verzie"},
    {TPage::Age, "tsAge", "gAge", "  Agendy  ", "Agendy QEL a aktuálne verzie ...", "Prehľad agend"},
    {TPage::Ide, "tsIde", "gIde", "tsIde", "Identifikácie agend ...", "Identifikácie agend"},
    {TPage::Upd, "tsUpd", "gUpd", "tsUpd", "Aktualizácie agend ...", "Aktualizácie agend"},
};

// There is no default label, so a compiler that checks enum switches can point out a new TPage
// value left out here.
TGridPage::TLayout fPageLayout(TPage page) {
    switch (page) {
    case TPage::Akt1:
    case TPage::Akt2:
        return pGridSetAkt;
    case TPage::Age:
        return pGridSetAge;
    case TPage::Ide:
    case TPage::Upd:
        break;
    }
    // Ide and Upd end up here: their pages get no layout function.
    return nullptr;
}

// Works on a copy of the widget's current font, so family and size stay as they were.
QFont fStyled(QFont font, bool bold, bool italic) {
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QWidget* fClientPanelBuild(TfUpdMain& w, TfData& data) {
    auto* client = new QWidget(&w);
    client->setObjectName(QStringLiteral("PanelClient"));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(10, 10, 10, 10); // PanelTop, PanelLeft, PanelRight, PanelBoot
    column->setSpacing(0);

    w.PageControl = new QTabWidget(client);
    w.PageControl->setObjectName(QStringLiteral("PageControl"));
    // Set on the tab bar alone: a font set on the tab widget would be inherited by the pages and
    // their grids.
    w.PageControl->tabBar()->setFont(fStyled(w.PageControl->tabBar()->font(), true, false));
    for (const TPageSpec& spec : kPages) {
        auto* page = new TGridPage(data.fTable(spec.page), QString::fromUtf8(spec.description),
                                   fPageLayout(spec.page), w.PageControl);
        page->setObjectName(QString::fromLatin1(spec.name));
        QTableView* grid = page->fGrid();
        grid->setObjectName(QString::fromLatin1(spec.grid));
        grid->setAccessibleName(QString::fromUtf8(spec.accessibleName));
        // The suffix lets a screen reader tell the header, and below it the status line, from the
        // grid itself.
        grid->horizontalHeader()->setAccessibleName(QString::fromUtf8(spec.accessibleName) +
                                                    QStringLiteral(" – stĺpce"));
        page->fStatusBar()->setAccessibleName(QString::fromUtf8(spec.accessibleName) +
                                              QStringLiteral(" – stavový riadok"));
        // Indexed by the enum's value, not by the row in kPages, so the array must have room for
        // the largest TPage value.
        w.pages[static_cast<size_t>(spec.page)] = page;
        w.PageControl->addTab(page, QString::fromUtf8(spec.caption));
    }
    // Stretch 1 gives the pages the spare height; LabCom below takes only what its text needs.
    column->addWidget(w.PageControl, 1);

    w.LabCom = new QLabel(client);
    w.LabCom->setObjectName(QStringLiteral("LabCom"));
    // Agenda names are shown literally, even if they contain characters that look like markup.
    w.LabCom->setTextFormat(Qt::PlainText);
    w.LabCom->setFont(fStyled(w.LabCom->font(), true, true));
    // Keeps a strip of 13 pixels even while the label has no text.
    w.LabCom->setMinimumHeight(13);
    w.LabCom->setToolTip(
        QStringLiteral("Ignorované agendy nie sú zahrnuté do zoznamov!\r\n\r\nDvojklikom je možná zmena."));
    w.LabCom->setAccessibleName(QStringLiteral("Ignorované agendy"));
    // A long ignored-agenda list wraps onto further lines: on one line it would set the window's
    // minimum width and push the window past its 930 pixels and past the screen.
    w.LabCom->setWordWrap(true);
    column->addWidget(w.LabCom);
    return client;
}

QWidget* fPanelKoniecBuild(TfUpdMain& w) {
    w.PanelKoniec = new QWidget(&w);
    w.PanelKoniec->setObjectName(QStringLiteral("PanelKoniec"));
    w.PanelKoniec->setFixedHeight(41);
    auto* row = new QHBoxLayout(w.PanelKoniec);
    // Of the 41 pixels the bottom margin takes 8, which leaves 33 for the button.
    row->setContentsMargins(10, 0, 10, 8);
    // The stretch comes before the button and so pushes it to the right edge.
    row->addStretch(1);
    w.bbKoniec = new QPushButton(QStringLiteral("&Koniec"), w.PanelKoniec);
    w.bbKoniec->setObjectName(QStringLiteral("bbKoniec"));
    w.bbKoniec->setMinimumWidth(100);
    pReturnPressesButton(*w.bbKoniec);
    // The ampersand in the caption only marks the Alt+K mnemonic, so the accessible name is given
    // without it.
    w.bbKoniec->setAccessibleName(QStringLiteral("Koniec"));
    row->addWidget(w.bbKoniec);
    return w.PanelKoniec;
}

void pPopupMenuBuild(TfUpdMain& w) {
    w.PopupMenuAkt = new QMenu(&w);
    w.PopupMenuAkt->setObjectName(QStringLiteral("PopupMenuAkt"));
    w.PopupMenuAkt->setAccessibleName(QStringLiteral("Ponuka zoznamov"));
    w.mRef = w.PopupMenuAkt->addAction(QStringLiteral("Načítať znova (refresh)"));
    w.mRef->setObjectName(QStringLiteral("mRef"));
    w.mRef->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // The shortcut works whenever the window is active, not only while the menu is open.
    w.mRef->setShortcutContext(Qt::WindowShortcut);
    // For that the action must also belong to the window, as the menu is normally hidden. The menu
    // still owns it.
    w.addAction(w.mRef);
    w.mIgn = w.PopupMenuAkt->addAction(QStringLiteral("Ignorované agendy"));
    w.mIgn->setObjectName(QStringLiteral("mIgn"));
}

} // namespace

// Expects a window that has no layout yet, since Qt does not replace an existing one.
void pMainWindowBuild(TfUpdMain& w, TfData& data) {
    auto* column = new QVBoxLayout(&w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Must run before PageControl is used below, because this call creates it.
    column->addWidget(fClientPanelBuild(w, data), 1);
    column->addWidget(fPanelKoniecBuild(w));
    w.StatusBar = new TStatusPanels(3, &w);
    w.StatusBar->setObjectName(QStringLiteral("StatusBar"));
    w.StatusBar->setToolTip(QStringLiteral("Uloženie: Žiadne"));
    // The hint carries the report server's answer.
    pPlainToolTips(*w.StatusBar);
    w.StatusBar->setAccessibleName(QStringLiteral("Stavový riadok"));
    column->addWidget(w.StatusBar);
    w.PageControl->setAccessibleName(QStringLiteral("Zoznamy"));
    pPopupMenuBuild(w);
}

} // namespace qel
