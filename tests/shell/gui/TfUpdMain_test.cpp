// The main window's life cycle on a small suite: the closing question, the close after a failed
// refresh, captions, counters and columns after a successful one, status panel widths and the
// hidden run that ends by itself.
#include "shell/OwnVersion.h"
#include "shell/gui/TfUpdMain.h"
#include "support/SuiteLayout.h"
#include "support/gui/RecordedPorts.h"
#include "sysinfo/LinuxComputerInfo.h"
#include "sysinfo/gui/ScreenSource.h"
#include "ui/TfData.h"
#include "ui/gui/TGridPage.h"
#include "ui/gui/TGroupHeader.h"
#include "ui/gui/TStatusPanels.h"
#include "ui/gui/TableModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace qel;
using qel::test::TRecordedPorts;
using qel::test::TSuite;

namespace {

// Rob has an update to install, Abc runs its current version.
const std::vector<qel::test::TSuiteAgenda> kAgendas = {
    qel::test::fRobOneUpdateBehind(),
    {"Abc", "2", "Účtovníctvo", "ABC", {{"3000", "2026-02-01"}}, "3.0.0.0", "01.02.2026"},
};

// A window on the suite's program folder (QELUPD_HOME), shown and past its first refresh.
struct TWindowOnSuite {
    // The order matters. QELUPD_HOME is set first because the window already reads its options
    // while it is being constructed, as optionsGiveOrganisationAndWebSettings relies on. The
    // message recorder is attached before show(), so whatever the first refresh reports lands in
    // ports.
    explicit TWindowOnSuite(const TSuite& suite, bool hiddenRun = false) {
        qputenv("QELUPD_HOME", QByteArray::fromStdString(suite.programFolder()));
        window = std::make_unique<TfUpdMain>(data, hiddenRun);
        window->messagesMaker = ports.fMaker();
    }
    // Runs the event loop until the window reports fShown(), for at most ten seconds. A timeout
    // gives false and does not stop the test, so callers wrap the call in QVERIFY.
    bool fShowAndWait() {
        window->show();
        return QTest::qWaitFor([this] { return window->fShown(); }, 10000);
    }
    TRecordedPorts ports;
    TfData data;
    // Declared last, so it is destroyed first, while the data and the ports it was given still
    // exist.
    std::unique_ptr<TfUpdMain> window;
};

// Compared with the recorded button mask as a whole, so a question that offered a further button,
// or lacked one of these, would fail.
const unsigned kYesNo = TMsgButtons{TMsgButton::Yes, TMsgButton::No}.mask();

// Walks the header by visual position and maps each position to its logical column, so the titles
// come out as they stand on the screen from left to right, even where sections were moved. Hidden
// sections are skipped.
QStringList fVisibleTitles(TGridPage& page) {
    QStringList titles;
    const QHeaderView* header = page.fGrid()->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            titles << page.fModel()->headerData(column, Qt::Horizontal).toString();
    }
    return titles;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. Each slot lays out its own
// suite and window, and each TWindowOnSuite overwrites QELUPD_HOME, so no slot builds on what
// another left behind.
class TfUpdMainTest : public QObject {
    Q_OBJECT
  private slots:
    void escapeAsksAndNoKeepsTheWindow();
    void escapeAndYesCloses();
    void failedRefreshClosesWithoutTheQuestion();
    void successfulRefreshSetsCaptionsCountersAndColumns();
    void ignoredAgendasNameTheLabel();
    void optionsGiveOrganisationAndWebSettings();
    void longIgnoredListKeepsTheWindowSize();
    void statusPanelWidthsFollowTheWindow();
    void firstStatusPanelNamesTheVersion();
    void hiddenRunRefreshesAndEndsUnasked();
    void computerInfoInInteractiveRunOnly();
};

// Sends a real key press to the grid and answers the question with No. The window must have asked
// exactly once and must still be visible afterwards.
void TfUpdMainTest::escapeAsksAndNoKeepsTheWindow() {
    TSuite suite;
    suite.pLayOut(kAgendas);
    TWindowOnSuite w(suite);
    QVERIFY(w.fShowAndWait());
    // A widget gets the keyboard focus only in the active window. Without this wait hasFocus()
    // below could stay false until its timeout.
    w.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));

    // Esc works wherever the focus is, the grid included.
    QTableView* grid = w.window->fPage(TPage::Akt1)->fGrid();
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    // Queued before the key press, because the question is asked and answered inside keyClick().
    w.ports.messages.answers = {TMsgButton::No};
    QTest::keyClick(grid, Qt::Key_Escape);
    const auto& asked = w.ports.messages.messages;
    // A failed QCOMPARE leaves the slot, so the indexing below is never reached with an empty
    // list.
    QCOMPARE(asked.size(), size_t(1));
    QCOMPARE(asked[0].text, std::string("Ukončiť program?"));
    QVERIFY(asked[0].kind == TMsgKind::Confirmation);
    QCOMPARE(asked[0].buttons, kYesNo);
    // Over the main window.
    QVERIFY(w.ports.over[0] == w.window.get());
    QVERIFY(w.window->isVisible());
}

// Takes the way through the closing button, which must ask the same question as Esc. click()
// returns after the question has been answered, so the result can be checked at once, without
// waiting.
void TfUpdMainTest::escapeAndYesCloses() {
    TSuite suite;
    suite.pLayOut(kAgendas);
    TWindowOnSuite w(suite);
    QVERIFY(w.fShowAndWait());
    w.ports.messages.answers = {TMsgButton::Yes};
    w.window->bbKoniec->click();
    QCOMPARE(w.ports.messages.texts(), std::vector<std::string>{"Ukončiť program?"});
    QVERIFY(!w.window->isVisible());
}

// The window is never shown here: the values must be in place as soon as the constructor returns.
// The ini file therefore has to be written before TWindowOnSuite is built.
void TfUpdMainTest::optionsGiveOrganisationAndWebSettings() {
    TSuite suite;
    suite.pLayOut(kAgendas);
    suite.dir.write("drive_c/QEL/UPD/qelupd.ini", "[OPTIONS]\nIco=31415926\nObc=Mesto Žilina\n"
                                                  "WebBase=https://www.qel.sk/upd/\nOdoKey=k\n");
    TWindowOnSuite w(suite);
    QCOMPARE(w.window->OrgIde, std::string("31415926"));
    QCOMPARE(w.window->OrgNam, std::string("Mesto Žilina"));
    QCOMPARE(w.window->webSettings.WebBase, std::string("https://www.qel.sk/upd/"));
    QCOMPARE(w.window->webSettings.OdoKey, std::string("k"));
}

// Covers a first refresh that cannot read the catalogue. The window must report the error once,
// set Zatvor and close by itself.
void TfUpdMainTest::failedRefreshClosesWithoutTheQuestion() {
    TSuite suite;
    // Both elements are left open, so the document is not well formed and the import must fail.
    suite.pCatalogueWrite("<QEL><DATUPD>");
    TWindowOnSuite w(suite);
    // The import's error, centred on the screen, then nothing else: the window closes at its next
    // repaint, unasked (a question would have been answered No and kept it open).
    w.ports.messages.answers = {TMsgButton::Ok, TMsgButton::No};
    // fShowAndWait() is not used, since the condition here is the window's disappearance. show()
    // makes it visible first, so the wait below does not pass before the window has closed.
    w.window->show();
    QTRY_VERIFY_WITH_TIMEOUT(!w.window->isVisible(), 10000);
    QVERIFY(w.window->Zatvor);
    const auto& shown = w.ports.messages.messages;
    QCOMPARE(shown.size(), size_t(1));
    QVERIFY(shown[0].kind == TMsgKind::Error);
    QVERIFY2(shown[0].text.starts_with("POZOR ! Chyba pri spracovaní súboru XML!\r\r"),
             shown[0].text.c_str());
    // No window is recorded as the one the message stands over, unlike the closing question, which
    // is recorded over the main window.
    QVERIFY(!w.ports.over[0]);
    // Captions keep their design texts; the lists stay empty.
    QCOMPARE(w.window->PageControl->tabText(0), QStringLiteral("  Aktualizácie  "));
    QCOMPARE(w.window->fPage(TPage::Akt1)->fModel()->rowCount(), 0);
}

// Follows one good refresh through captions, label, grids, table cursors and status panels. The
// numbers come from kAgendas: Rob waits for an update (1), Abc is current (1), and together they
// make the overview of 2.
void TfUpdMainTest::successfulRefreshSetsCaptionsCountersAndColumns() {
    TSuite suite;
    suite.pLayOut(kAgendas);
    TWindowOnSuite w(suite);
    QVERIFY(w.fShowAndWait());
    TfUpdMain& win = *w.window;
    QVERIFY(!win.Zatvor);
    QCOMPARE(win.PageControl->tabText(0), QStringLiteral("  Dostupné aktualizácie 1  "));
    QCOMPARE(win.PageControl->tabText(1), QStringLiteral("  Aktuálne verzie 1  "));
    QCOMPARE(win.PageControl->tabText(2), QStringLiteral("  Prehľad agend 2  "));
    // The suite's own count must agree with the first tab's caption: one update available.
    QCOMPARE(suite.aktCount(), std::string("1"));
    QCOMPARE(win.LabCom->text(), QStringLiteral("  Ignorované agendy: žiadne"));
    // The raw tables are for debugging only.
    QVERIFY(!win.PageControl->isTabVisible(3));
    QVERIFY(!win.PageControl->isTabVisible(4));
    QCOMPARE(win.PageControl->currentIndex(), 0);

    TGridPage& akt1 = *win.fPage(TPage::Akt1);
    // The panel shows the current row and the row count, so a list with a single row reads "1 /
    // 1".
    QCOMPARE(akt1.fStatusBar()->fPanelText(1), QStringLiteral("1 / 1"));
    QCOMPARE(fVisibleTitles(akt1),
             (QStringList{QStringLiteral("Dátum"), QStringLiteral("Agenda"), QStringLiteral("Verzia"),
                          QStringLiteral("Inštrukcia"), QStringLiteral("Udalosť")}));
    QCOMPARE(akt1.fModel()->rowCount(), 1);
    // The grid's current row and the table's cursor are checked together, since both must point at
    // Rob's record.
    QCOMPARE(akt1.fGrid()->currentIndex().row(), 0);
    QCOMPARE(w.data.tAkt1.FieldByName("Age"), std::string("Rob"));
    QCOMPARE(fVisibleTitles(*win.fPage(TPage::Akt2)).size(), 5);

    // The agenda page: two rows, and a row chosen in the grid moves the cursor and the counter.
    TGridPage& age = *win.fPage(TPage::Age);
    QCOMPARE(age.fStatusBar()->fPanelText(1), QStringLiteral("1 / 2"));
    // The group heads stand above their columns, not as columns of their own.
    const QString agenda = QStringLiteral("Agenda"), verzia = QStringLiteral("Verzia"),
                  datum = QStringLiteral("Dátum");
    // Agenda, version and date appear twice because two column groups carry the same titles; the
    // position alone tells them apart.
    QCOMPARE(fVisibleTitles(age),
             (QStringList{agenda, verzia, datum, agenda, verzia, datum, QStringLiteral("Poznámka")}));
    // The field "i" carries the caption of a group. The model still supplies its title, yet the
    // title is missing from the visible list above, because the header draws it over the group
    // instead of in a section of its own.
    const int head = age.fModel()->fFieldColumn("i");
    QVERIFY(age.fHeader()->fIsGroupHead(head));
    QCOMPARE(age.fModel()->headerData(head, Qt::Horizontal).toString(),
             QStringLiteral("Aktuálna verzia na internete"));
    // Model rows count from 0 and RecNo() from 1, so row 1 must put the cursor on record 2, which
    // is Abc, and turn the counter from "1 / 2" into "2 / 2".
    age.fGrid()->setCurrentIndex(age.fModel()->index(1, 0));
    QCOMPARE(w.data.tAge.RecNo(), 2);
    QCOMPARE(w.data.tAge.FieldByName("Age"), std::string("Abc"));
    QCOMPARE(age.fStatusBar()->fPanelText(1), QStringLiteral("2 / 2"));

    // A refresh from the window puts everything back in place.
    win.pRefresh();
    QCOMPARE(win.PageControl->tabText(2), QStringLiteral("  Prehľad agend 2  "));
    QCOMPARE(age.fModel()->rowCount(), 2);
    QCOMPARE(age.fGrid()->currentIndex().row(), w.data.tAge.RecNo() - 1);
}

// Ignoring Rob takes away the one agenda with an update: available updates fall from 1 to 0 and
// the overview from 2 to 1. The mark # in the ini value does not appear in the label.
void TfUpdMainTest::ignoredAgendasNameTheLabel() {
    TSuite suite;
    suite.pLayOut(kAgendas);
    suite.dir.write("drive_c/QEL/UPD/qelupd.ini", "[OPTIONS]\nAktIgn=#Rob\n");
    TWindowOnSuite w(suite);
    QVERIFY(w.fShowAndWait());
    QCOMPARE(w.window->LabCom->text(), QStringLiteral("  Ignorované agendy: Rob"));
    QCOMPARE(w.window->PageControl->tabText(0), QStringLiteral("  Dostupné aktualizácie 0  "));
    QCOMPARE(w.window->PageControl->tabText(2), QStringLiteral("  Prehľad agend 1  "));
    QCOMPARE(suite.aktCount(), std::string("0"));
    // An empty list shows its counter too, with no current row.
    QCOMPARE(w.window->fPage(TPage::Akt1)->fStatusBar()->fPanelText(1), QStringLiteral("0 / 0"));
}

// Guards the layout against a label text far wider than the window. The codes run from A00 to A59,
// written as "#A00#A01…" in the ini file and expected in the label separated by spaces.
void TfUpdMainTest::longIgnoredListKeepsTheWindowSize() {
    TSuite suite;
    suite.pLayOut(kAgendas);
    std::string list;
    QStringList codes;
    for (int i = 0; i < 60; ++i) {
        // Pads the number to two digits with zeros, so 7 gives "A07" and all codes have the same
        // length.
        const QString code = QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'));
        list += "#" + code.toStdString();
        codes << code;
    }
    suite.dir.write("drive_c/QEL/UPD/qelupd.ini", "[OPTIONS]\nAktIgn=" + list + "\n");
    TWindowOnSuite w(suite);
    QVERIFY(w.fShowAndWait());
    TfUpdMain& win = *w.window;
    QCOMPARE(win.LabCom->text(), QStringLiteral("  Ignorované agendy: ") + codes.join(QLatin1Char(' ')));
    QCOMPARE(win.size(), QSize(930, 555));
    // If the label asked for its whole text, the window's minimum width would grow with the list
    // and push the size past 930.
    QVERIFY(win.minimumSizeHint().width() <= 930);
    // The closing button and the label lie wholly inside the window.
    for (const QWidget* widget : {static_cast<QWidget*>(win.bbKoniec), static_cast<QWidget*>(win.LabCom)}) {
        // Translates the widget's rectangle into window coordinates; its own geometry is relative
        // to its direct parent and could not be compared with win.rect().
        const QRect inWindow(widget->mapTo(&win, QPoint(0, 0)), widget->size());
        QVERIFY2(win.rect().contains(inWindow), qPrintable(widget->objectName()));
    }
    QVERIFY(win.bbKoniec->isVisible());
}

// Checks that the first panel takes up the change in width while the others keep theirs. A main
// bar 1000 pixels wide gives a first panel of 360, and one of 800 gives 160; a page's bar of 1000
// gives 900.
void TfUpdMainTest::statusPanelWidthsFollowTheWindow() {
    TSuite suite;
    suite.pLayOut(kAgendas);
    TWindowOnSuite w(suite);
    QVERIFY(w.fShowAndWait());
    TfUpdMain& win = *w.window;
    QCOMPARE(win.size(), QSize(930, 555));
    for (const QSize size : {QSize(1000, 600), QSize(800, 500)}) {
        win.resize(size);
        // The window system may apply a new size later, so the test waits for it before measuring
        // panels. One size is larger and one smaller than the initial 930 x 555, which covers
        // growing and shrinking.
        QTRY_COMPARE(win.size(), size);
        QCOMPARE(win.StatusBar->fPanelWidth(0), win.StatusBar->width() - 640);
        QCOMPARE(win.StatusBar->fPanelWidth(1), 370);
        QCOMPARE(win.StatusBar->fPanelText(1), QString());
        const TStatusPanels& bar = *win.fPage(TPage::Akt1)->fStatusBar();
        QCOMPARE(bar.fPanelWidth(0), bar.width() - 100);
    }
    // A page shown later gets its width when it becomes the active one.
    win.PageControl->setCurrentIndex(2);
    const TStatusPanels& ageBar = *win.fPage(TPage::Age)->fStatusBar();
    // Waits, because the page is laid out through events that follow the change of tab.
    QTRY_COMPARE(ageBar.fPanelWidth(0), ageBar.width() - 100);
    QCOMPARE(ageBar.width(), win.fPage(TPage::Akt1)->fStatusBar()->width());
}

// Needs neither agendas nor a shown window, since the constructor sets both texts. The expected
// version comes from the compiled values, so a new version number does not break the test.
void TfUpdMainTest::firstStatusPanelNamesTheVersion() {
    TSuite suite;
    TWindowOnSuite w(suite);
    const TOwnVersionValues own = fOwnVersionCompiled();
    QCOMPARE(w.window->StatusBar->fPanelText(0),
             QString::fromStdString("  QEL-Aktualizácie v" + own.fileVersion + " zo dňa " + own.fileDatum));
    QCOMPARE(w.window->windowTitle(), QStringLiteral("QEL-Aktualizácie"));
    // Without FileDatum the text ends after "zo dňa ".
    QCOMPARE(fOwnVersionStatusText("1.4.0.3", ""), std::string("  QEL-Aktualizácie v1.4.0.3 zo dňa "));
}

// A hidden run must do the full refresh, leave its count behind and close without any message, be
// it question or error.
void TfUpdMainTest::hiddenRunRefreshesAndEndsUnasked() {
    TSuite suite;
    suite.pLayOut(kAgendas);
    TWindowOnSuite w(suite, true);
    // A question would be answered No and keep the window open.
    w.ports.messages.answers = {TMsgButton::No};
    w.window->show();
    QCOMPARE(w.window->size(), QSize(1, 1));
    // Waits for the refresh first, then for the closing, so a window that vanished without
    // refreshing would not pass.
    QTRY_VERIFY_WITH_TIMEOUT(w.window->fShown(), 10000);
    QTRY_VERIFY(!w.window->isVisible());
    QCOMPARE(w.ports.messages.texts(), std::vector<std::string>());
    QCOMPARE(suite.aktCount(), std::string("1"));
    QVERIFY(!w.window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!w.window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

// Compares the window's texts with values read from the same machine, so nothing here depends on
// particular hardware. A hidden run must leave all six texts empty.
void TfUpdMainTest::computerInfoInInteractiveRunOnly() {
    TSuite suite;
    suite.pLayOut(kAgendas);
    {
        // The inner block destroys the first window before the hidden one is built.
        TWindowOnSuite w(suite);
        QVERIFY(w.fShowAndWait());
        const TComputerTexts& info = w.window->computerInfo;
        const TLinuxComputerInfo system;
        QCOMPARE(info.Com, system.fComputerName());
        QCOMPARE(info.Win, system.fWindowsVersion());
        QCOMPARE(info.Res, fScreenResolutions(*w.window));
        // Equality alone would also hold for two empty texts, so this makes sure a screen was
        // really found.
        QVERIFY(!info.Res.empty());
        QCOMPARE(info.Cpu, system.fProcessorInfo());
        QCOMPARE(info.Ram, system.fMemorySize());
        QCOMPARE(info.Raf, system.fRamInfo());
    }
    TWindowOnSuite hidden(suite, true);
    hidden.window->show();
    QTRY_VERIFY_WITH_TIMEOUT(hidden.window->fShown(), 10000);
    const TComputerTexts& info = hidden.window->computerInfo;
    for (const std::string* text : {&info.Com, &info.Win, &info.Res, &info.Cpu, &info.Ram, &info.Raf})
        QVERIFY(text->empty());
}

// Creates the QApplication that widgets need and runs the slots. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TfUpdMainTest)
#include "TfUpdMain_test.moc"
