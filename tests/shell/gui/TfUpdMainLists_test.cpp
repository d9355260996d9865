// The main window's lists at work on a small suite: buttons and colours by verdict code, clicks and
// keys that open the installation window or the agenda's web page, the context menu and Ctrl+R,
// the steps after the installation window, the ignored-agendas dialog and what its choice does, and
// lists that keep their rows when a refresh stops. Runs under the program's own application object,
// which reports errors that escape a handler.
#include "common/gui/MessageDlg.h"
#include "common/gui/TQelApplication.h"
#include "shell/gui/TfUpdMain.h"
#include "support/FakePlatform.h"
#include "support/SuiteLayout.h"
#include "support/gui/FirstShown.h"
#include "support/gui/KeyTyping.h"
#include "support/gui/RecordedPorts.h"
#include "ui/TfData.h"
#include "ui/gui/TGridPage.h"
#include "ui/gui/TStatusPanels.h"
#include "ui/gui/TableModel.h"
#include "ui/gui/TfOptions.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <filesystem>
#include <functional>

using namespace qel;
using qel::test::pType;
using qel::test::TFakeShellOpener;
using qel::test::TRecordedPorts;
using qel::test::TSuite;

namespace {

// Updates list, oldest first: Web "0" (its update needs WEB 1.5.0.0), Rob "20", Sta "29", Rob "10".
// Correct versions: Abc "30", Nov "31", Old "40". Fak is published but not installed.
const std::vector<qel::test::TSuiteAgenda> kAgendas = {
    {"Rob", "1", "Zmluvy", "ROB", {{"3000", "2026-03-01"}, {"2000", "2026-02-01"}}, "1.0.0.0", "01.01.2026"},
    {"Web", "2", "Mzdy", "WEB", {{"2000", "2026-01-15", "WEB", "1500"}}, "1.0.0.0", "01.01.2026"},
    {"Abc", "3", "Účtovníctvo", "ABC", {{"3000", "2026-02-01"}}, "3.0.0.0", "01.02.2026"},
    {"Nov", "4", "Sklad", "NOV", {{"1000", "2026-01-01"}}, "1.0.0.0", "05.01.2026"},
    {"Old", "5", "Pokladňa", "OLD", {{"1000", "2026-01-01"}}, "2.0.0.0", "01.01.2026"},
    {"Sta", "6", "Majetok", "STA", {{"1000", "2026-02-01"}}, "1.0.0.0", "01.01.2026"},
    {"Fak", "7", "Faktúry", "FAK", {{"1000", "2026-01-01"}}, "", ""},
};

const char* const kSettings = "[OPTIONS]\nWebBase=https://www.qel.sk/upd/\n";

// The installation window as the tests see it: records what it was handed, runs what the test
// wants done while it is "open", and answers with a report outcome.
struct TFormInsLog {
    int created = 0;
    int destroyed = 0;
    std::vector<TFormInsArgs> shown;
    std::function<void()> whileOpen;
    std::string yOdoRes;
};

class TFakeFormIns final : public TFormInsWindow {
  public:
    explicit TFakeFormIns(TFormInsLog& log) : log_(log) { ++log_.created; }
    ~TFakeFormIns() override { ++log_.destroyed; }
    void pShowModal() override {
        log_.shown.push_back(x);
        if (log_.whileOpen) log_.whileOpen();
        yOdoRes = log_.yOdoRes;
    }

  private:
    TFormInsLog& log_;
};

TQelApplication& fApp() {
    return *qobject_cast<TQelApplication*>(QCoreApplication::instance());
}

// The window's messages and the general error report go to one recording port.
struct TWindowOnSuite {
    explicit TWindowOnSuite(const TSuite& suite) {
        qputenv("QELUPD_HOME", QByteArray::fromStdString(suite.programFolder()));
        fApp().messagesMaker = ports.fMaker();
        window = std::make_unique<TfUpdMain>(data, false);
        window->messagesMaker = ports.fMaker();
        auto opener = std::make_unique<TFakeShellOpener>();
        shell = opener.get();
        window->shellOpener = std::move(opener);
        window->formInsFactory = [this](QWidget*) { return std::make_unique<TFakeFormIns>(formIns); };
    }
    bool fShowAndWait() {
        window->show();
        if (!QTest::qWaitFor([this] { return window->fShown(); }, 10000)) return false;
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
    TGridPage& page(TPage p) const { return *window->fPage(p); }
    // The view row of the first row of that agenda (and code, when given); -1 when none.
    int row(TPage p, const std::string& age, const std::string& exc = "") const {
        TTable& table = data.fTable(p);
        for (int recNo = 1; recNo <= table.RecordCount(); ++recNo)
            if (table.FieldAt(recNo, table.FieldIndex("Age")) == age &&
                (exc.empty() || table.FieldAt(recNo, table.FieldIndex("Exc")) == exc))
                return recNo - 1;
        return -1;
    }
    QModelIndex cell(TPage p, int row, const char* field) const {
        TTableModel& model = *page(p).fModel();
        return model.index(row, model.fFieldColumn(field));
    }
    void click(TPage p, int row, const char* field) const {
        window->PageControl->setCurrentIndex(static_cast<int>(p));
        QTableView& grid = *page(p).fGrid();
        const QModelIndex index = cell(p, row, field);
        grid.scrollTo(index);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
    }

    ~TWindowOnSuite() { fApp().messagesMaker = fQtMessagesMaker(); }

    TRecordedPorts ports;
    mutable TfData data;
    std::unique_ptr<TfUpdMain> window;
    TFakeShellOpener* shell = nullptr;
    TFormInsLog formIns;
};

TSuite& fLaidOut(TSuite& suite) {
    suite.pLayOut(kAgendas);
    suite.dir.write("drive_c/QEL/UPD/qelupd.ini", kSettings);
    return suite;
}

// Does `act` to the ignored-agendas dialog once it is open.
using TOptionsDriver = qel::test::TFirstShown<TfOptions>;

void pTick(TfOptions& dialog, const char* code) {
    auto* box = dialog.gbAge->findChild<QCheckBox*>(QStringLiteral("cb") + QString::fromLatin1(code));
    QVERIFY(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Tab until that widget has the focus; false when it never gets it.
bool fTabTo(const QWidget* target) {
    for (int i = 0; i < 8 && QApplication::focusWidget() != target; ++i)
        pType(Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

QVariant fRole(const QModelIndex& index, int role) {
    return index.model()->data(index, role);
}

QColor fColour(const QModelIndex& index) {
    return qvariant_cast<QColor>(fRole(index, Qt::ForegroundRole));
}

} // namespace

class TfUpdMainListsTest : public QObject {
    Q_OBJECT
  private slots:
    void buttonsAndColoursFollowTheVerdictCode();
    void installClickHandsTheRowToTheWindowAndRefreshes();
    void cursorStaysWhenTheAgendaLeftTheList();
    void reportPermissionNeedsCatalogueAndMenuSettings();
    void clicksElsewhereDoNothing();
    void enterAndSpaceActAsTheClick();
    void webRowOpensTheAddressOrSaysItCouldNot();
    void screenReaderReadsTheCellsAsShown();
    void datesAndVersionsFitTheirColumns();
    void contextMenuAndCtrlRRefresh();
    void labelHintAndDoubleClick();
    void missingCatalogueKeepsTheListsUntilTheEnd();
    void agendaCodeWithQuoteIsIgnored();
    void savedChoiceLeavesTheAgendasOutOfTheLists();
    void unwritableSettingsAreReportedAndTheProgramGoesOn();
    void keyboardAloneReachesEveryPageAndAction();
};

void TfUpdMainListsTest::buttonsAndColoursFollowTheVerdictCode() {
    TSuite suite;
    TWindowOnSuite w(fLaidOut(suite));
    QVERIFY(w.fShowAndWait());
    QCOMPARE(w.window->PageControl->tabText(0), QStringLiteral("  Dostupné aktualizácie 4  "));
    struct TCase {
        TPage page;
        const char* age;
        const char* exc;
        QVariant caption; // invalid: no button
        bool bold;
        QColor colour; // invalid: the grid's own
    };
    const QColor red(255, 0, 0), grey(128, 128, 128), green(0, 128, 0);
    const TCase cases[] = {
        {TPage::Akt1, "Web", "0", QStringLiteral("www.qel.sk/upd"), false, red},
        {TPage::Akt1, "Rob", "20", QStringLiteral("Inštalovať"), true, QColor()},
        {TPage::Akt1, "Sta", "29", QStringLiteral("Inštalovať novšiu"), true, QColor()},
        {TPage::Akt1, "Rob", "10", QVariant(), false, grey},
        {TPage::Akt2, "Abc", "30", QStringLiteral("Preinštalovať"), false, green},
        {TPage::Akt2, "Nov", "31", QVariant(), false, green},
        {TPage::Akt2, "Old", "40", QVariant(), false, green},
    };
    for (const TCase& c : cases) {
        const int row = w.row(c.page, c.age, c.exc);
        QVERIFY2(row >= 0, c.exc);
        const QModelIndex fil = w.cell(c.page, row, "Fil");
        QCOMPARE(fRole(fil, TTableModel::kButtonCaptionRole), c.caption);
        if (c.caption.isValid()) QCOMPARE(fRole(fil, TTableModel::kButtonBoldRole).toBool(), c.bold);
        // The whole row takes the colour.
        for (const char* field : {"Dat", "Nam", "Ver", "Ext", "Fil"})
            QCOMPARE(fColour(w.cell(c.page, row, field)), c.colour);
    }
    // The agenda view: a published agenda that is not installed is grey, a current one green; no buttons.
    const int fak = w.row(TPage::Age, "Fak");
    QCOMPARE(fColour(w.cell(TPage::Age, fak, "iNam")), grey);
    QCOMPARE(fColour(w.cell(TPage::Age, w.row(TPage::Age, "Abc"), "pNam")), green);
    QVERIFY(!fRole(w.cell(TPage::Age, fak, "Exa"), TTableModel::kButtonCaptionRole).isValid());
    // The Fil cells have no tooltip; the others show their text.
    const int rob = w.row(TPage::Akt1, "Rob", "20");
    QVERIFY(!fRole(w.cell(TPage::Akt1, rob, "Fil"), Qt::ToolTipRole).isValid());
    QCOMPARE(fRole(w.cell(TPage::Akt1, rob, "Nam"), Qt::ToolTipRole).toString(), QStringLiteral("Zmluvy"));
}

void TfUpdMainListsTest::installClickHandsTheRowToTheWindowAndRefreshes() {
    TSuite suite;
    TWindowOnSuite w(fLaidOut(suite));
    QVERIFY(w.fShowAndWait());
    // The window installs Rob 2.0.0.0, as its setup would, and the report is accepted.
    w.formIns.whileOpen = [&] { suite.pInstalledWrite("Rob", "2.0.0.0", "01.02.2026"); };
    w.formIns.yOdoRes = "OK";
    const int rob = w.row(TPage::Akt1, "Rob", "20");
    QCOMPARE(rob, 1);
    w.click(TPage::Akt1, rob, "Fil");

    QCOMPARE(w.formIns.created, 1);
    QCOMPARE(w.formIns.destroyed, 1);
    QCOMPARE(w.formIns.shown.size(), size_t(1));
    const TFormInsArgs& x = w.formIns.shown[0];
    QCOMPARE(x.xAge, std::string("Rob"));
    QCOMPARE(x.xNam, std::string("Zmluvy"));
    QCOMPARE(x.xWeb, std::string("web/Rob.html"));
    QCOMPARE(x.xWeo, std::string());
    QCOMPARE(x.xIde, std::string("ROB"));
    QCOMPARE(x.xVer, std::string("2000"));
    QCOMPARE(x.xDat, std::string("2026-02-01"));
    QCOMPARE(x.xFil, std::string("zip/Rob/Rob2000.zip"));
    QCOMPARE(x.xExc, std::string("20"));
    QCOMPARE(x.xRei, std::string());
    QCOMPARE(x.xRev, std::string());
    QCOMPARE(x.xpIde, std::string("ROB"));
    QCOMPARE(x.xpVer, std::string("1000"));
    QVERIFY(!x.xInfOdo);

    // The refresh shows the new state: Rob's next update is the one to install now, and the cursor
    // stands on Rob's first row of the page, not on the first row the refresh left it on.
    QCOMPARE(w.window->PageControl->tabText(0), QStringLiteral("  Dostupné aktualizácie 3  "));
    QCOMPARE(w.window->PageControl->currentIndex(), 0);
    QCOMPARE(w.data.tAkt1.FieldByName("Age"), std::string("Rob"));
    QCOMPARE(w.data.tAkt1.FieldByName("Ver"), std::string("3000"));
    QCOMPARE(w.page(TPage::Akt1).fGrid()->currentIndex().row(), w.data.tAkt1.RecNo() - 1);
    QVERIFY(w.data.tAkt1.RecNo() > 1);
    QCOMPARE(w.window->StatusBar->toolTip(), QStringLiteral("Uloženie: OK"));

    // A window that sent no report leaves the hint at "Žiadne".
    w.formIns.whileOpen = nullptr;
    w.formIns.yOdoRes.clear();
    w.click(TPage::Akt1, w.data.tAkt1.RecNo() - 1, "Fil");
    QCOMPARE(w.formIns.destroyed, 2);
    QCOMPARE(w.formIns.shown.back().xVer, std::string("3000"));
    QCOMPARE(w.window->StatusBar->toolTip(), QStringLiteral("Uloženie: Žiadne"));
}

void TfUpdMainListsTest::cursorStaysWhenTheAgendaLeftTheList() {
    TSuite suite;
    TWindowOnSuite w(fLaidOut(suite));
    QVERIFY(w.fShowAndWait());
    // Installing Sta's newer build makes it current: it leaves the updates list.
    w.formIns.whileOpen = [&] { suite.pInstalledWrite("Sta", "1.0.0.0", "01.02.2026"); };
    const int sta = w.row(TPage::Akt1, "Sta", "29");
    QVERIFY(sta > 0);
    w.click(TPage::Akt1, sta, "Fil");
    QCOMPARE(w.formIns.shown.size(), size_t(1));
    QCOMPARE(w.formIns.shown[0].xExc, std::string("29"));
    QCOMPARE(w.row(TPage::Akt1, "Sta"), -1);
    QCOMPARE(w.data.tAkt1.RecNo(), 1);
    QCOMPARE(w.page(TPage::Akt1).fGrid()->currentIndex().row(), 0);

    // From the correct-versions page the cursor returns there, to the reinstalled agenda.
    w.formIns.whileOpen = nullptr;
    const int staNow = w.row(TPage::Akt2, "Sta", "30");
    QVERIFY(staNow > 0);
    w.click(TPage::Akt2, staNow, "Fil");
    QCOMPARE(w.formIns.shown.size(), size_t(2));
    QCOMPARE(w.window->PageControl->currentIndex(), 1);
    QCOMPARE(w.data.tAkt2.RecNo(), staNow + 1);
    QCOMPARE(w.data.tAkt2.FieldByName("Age"), std::string("Sta"));
    QCOMPARE(w.page(TPage::Akt2).fGrid()->currentIndex().row(), staNow);
}

void TfUpdMainListsTest::reportPermissionNeedsCatalogueAndMenuSettings() {
    struct TCase {
        bool catalogueAllows;
        const char* menu; // content of menu.ini; null: no file
        bool xInfOdo;
    };
    const TCase cases[] = {
        {true, "[OPTIONS]\nQelZtu=1\n", true},
        {true, "[OPTIONS]\nQelZtu=2\n", false},
        {true, "[OPTIONS]\n", false},
        {true, nullptr, false},
        {false, "[OPTIONS]\nQelZtu=1\n", false},
    };
    for (const TCase& c : cases) {
        TSuite suite;
        fLaidOut(suite);
        suite.pCatalogueWrite(qel::test::fCatalogueXml(kAgendas, c.catalogueAllows));
        if (c.menu) suite.dir.write("drive_c/QEL/MENU/menu.ini", c.menu);
        TWindowOnSuite w(suite);
        QVERIFY(w.fShowAndWait());
        w.click(TPage::Akt1, w.row(TPage::Akt1, "Rob", "20"), "Fil");
        QCOMPARE(w.formIns.shown.size(), size_t(1));
        QVERIFY2(w.formIns.shown[0].xInfOdo == c.xInfOdo, c.menu ? c.menu : "no menu settings");
    }
}

void TfUpdMainListsTest::clicksElsewhereDoNothing() {
    TSuite suite;
    TWindowOnSuite w(fLaidOut(suite));
    QVERIFY(w.fShowAndWait());
    const int rob = w.row(TPage::Akt1, "Rob", "20");
    for (const char* field : {"Dat", "Nam", "Ver", "Ext"})
        w.click(TPage::Akt1, rob, field);
    // Rows without a button, and every cell of the agenda view.
    w.click(TPage::Akt1, w.row(TPage::Akt1, "Rob", "10"), "Fil");
    w.click(TPage::Akt2, w.row(TPage::Akt2, "Nov", "31"), "Fil");
    w.click(TPage::Akt2, w.row(TPage::Akt2, "Old", "40"), "Fil");
    for (const char* field : {"iNam", "pVer", "Exa"})
        w.click(TPage::Age, w.row(TPage::Age, "Rob"), field);
    QCOMPARE(w.formIns.created, 0);
    QVERIFY(w.shell->targets.empty());
}

void TfUpdMainListsTest::enterAndSpaceActAsTheClick() {
    TSuite suite;
    TWindowOnSuite w(fLaidOut(suite));
    QVERIFY(w.fShowAndWait());
    QTableView& grid = *w.page(TPage::Akt1).fGrid();
    grid.setFocus();
    grid.setCurrentIndex(w.cell(TPage::Akt1, w.row(TPage::Akt1, "Rob", "20"), "Nam"));
    QTest::keyClick(&grid, Qt::Key_Return);
    QCOMPARE(w.formIns.shown.size(), size_t(1));
    QCOMPARE(w.formIns.shown[0].xVer, std::string("2000"));

    grid.setCurrentIndex(w.cell(TPage::Akt1, w.row(TPage::Akt1, "Sta", "29"), "Dat"));
    QTest::keyClick(&grid, Qt::Key_Space);
    QCOMPARE(w.formIns.shown.size(), size_t(2));
    QCOMPARE(w.formIns.shown[1].xAge, std::string("Sta"));

    // A row whose click does nothing does nothing on Enter either.
    grid.setCurrentIndex(w.cell(TPage::Akt1, w.row(TPage::Akt1, "Rob", "10"), "Nam"));
    QTest::keyClick(&grid, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(w.formIns.created, 2);
}

void TfUpdMainListsTest::webRowOpensTheAddressOrSaysItCouldNot() {
    TSuite suite;
    TWindowOnSuite w(fLaidOut(suite));
    QVERIFY(w.fShowAndWait());
    const int web = w.row(TPage::Akt1, "Web", "0");
    const QString target = QStringLiteral("https://www.qel.sk/upd/web/Web.html");

    w.shell->accepts = true;
    w.click(TPage::Akt1, web, "Fil");
    QCOMPARE(w.shell->targets, std::vector<std::string>{target.toStdString()});

    QVERIFY(w.ports.messages.messages.empty());
    w.shell->accepts = false;
    w.click(TPage::Akt1, web, "Fil");
    QCOMPARE(w.shell->targets.size(), size_t(2));
    const auto& shown = w.ports.messages.messages;
    QCOMPARE(shown.size(), size_t(1));
    QVERIFY(shown[0].kind == TMsgKind::Error);
    QCOMPARE(QString::fromStdString(shown[0].text),
             QStringLiteral("Stránku ") + target + QStringLiteral(" sa nepodarilo zobraziť !"));
    QCOMPARE(shown[0].buttons, TMsgButtons{TMsgButton::Ok}.mask());
    // Centred on the screen, not over the window.
    QVERIFY(!w.ports.over[0]);
    QCOMPARE(w.formIns.created, 0);
}

void TfUpdMainListsTest::screenReaderReadsTheCellsAsShown() {
    TSuite suite;
    TWindowOnSuite w(fLaidOut(suite));
    QVERIFY(w.fShowAndWait());
    QTableView& grid = *w.page(TPage::Akt1).fGrid();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Dostupné aktualizácie"));
    const int rob = w.row(TPage::Akt1, "Rob", "20");
    const auto cellText = [&](int row, const char* field) {
        QAccessibleInterface* cell =
            table->tableInterface()->cellAt(row, w.cell(TPage::Akt1, row, field).column());
        return cell ? cell->text(QAccessible::Name) : QStringLiteral("(none)");
    };
    QCOMPARE(cellText(rob, "Dat"), QStringLiteral("01.02.2026"));
    QCOMPARE(cellText(rob, "Ver"), QStringLiteral("v2.0.0.0"));
    QCOMPARE(cellText(rob, "Fil"), QStringLiteral("Inštalovať"));
    QCOMPARE(cellText(w.row(TPage::Akt1, "Web", "0"), "Fil"), QStringLiteral("www.qel.sk/upd"));

    const QWidget* named[] = {w.window->bbKoniec,          w.window->LabCom,
                              w.window->PageControl,       w.page(TPage::Age).fGrid(),
                              w.page(TPage::Akt2).fGrid(), w.window->PopupMenuAkt};
    for (const QWidget* widget : named)
        QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
}

void TfUpdMainListsTest::datesAndVersionsFitTheirColumns() {
    TSuite suite;
    TWindowOnSuite w(fLaidOut(suite));
    QVERIFY(w.fShowAndWait());
    const struct {
        TPage page;
        const char* field;
        int width; // of the layout
    } columns[] = {{TPage::Akt1, "Dat", 65},
                   {TPage::Akt1, "Ver", 75},
                   {TPage::Age, "iDat", 65},
                   {TPage::Age, "pVer", 75},
                   {TPage::Age, "pDat", 65}};
    for (const auto& c : columns) {
        QTableView& grid = *w.page(c.page).fGrid();
        const QModelIndex index = w.cell(c.page, 0, c.field);
        // Never narrower than the layout says, and the whole text with the cell's margins inside.
        QVERIFY2(grid.columnWidth(index.column()) >= c.width, c.field);
        const int text = grid.fontMetrics().horizontalAdvance(index.data().toString());
        QVERIFY2(grid.columnWidth(index.column()) >= text + 6, c.field);
    }
    // The other columns keep the layout's widths.
    QCOMPARE(w.page(TPage::Akt1).fGrid()->columnWidth(w.cell(TPage::Akt1, 0, "Nam").column()), 180);
    QCOMPARE(w.page(TPage::Akt1).fGrid()->columnWidth(w.cell(TPage::Akt1, 0, "Ext").column()), 420);
}

void TfUpdMainListsTest::contextMenuAndCtrlRRefresh() {
    TSuite suite;
    TWindowOnSuite w(fLaidOut(suite));
    QVERIFY(w.fShowAndWait());
    TfUpdMain& win = *w.window;

    // The right button over a grid opens the window's menu.
    QTableView& grid = *w.page(TPage::Akt1).fGrid();
    const QPoint at = grid.viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &event);
    QTRY_VERIFY(win.PopupMenuAkt->isVisible());
    QCOMPARE(win.mRef->text(), QStringLiteral("Načítať znova (refresh)"));
    QCOMPARE(win.mIgn->text(), QStringLiteral("Ignorované agendy"));
    QCOMPARE(win.mRef->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    win.PopupMenuAkt->hide();
    // The other item opens the ignored-agendas dialog; leaving it untouched changes nothing.
    TOptionsDriver koniec([](TfOptions& dialog) { QTest::mouseClick(dialog.bbKoniec, Qt::LeftButton); });
    win.mIgn->trigger();
    QCOMPARE(koniec.opened, 1);
    QCOMPARE(win.PageControl->tabText(0), QStringLiteral("  Dostupné aktualizácie 4  "));

    // Ctrl+R, with the focus in a grid, reads the changed catalogue: Web is gone.
    std::vector<qel::test::TSuiteAgenda> fewer = kAgendas;
    fewer.erase(fewer.begin() + 1);
    suite.pCatalogueWrite(qel::test::fCatalogueXml(fewer));
    win.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&win));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(win.PageControl->tabText(0), QStringLiteral("  Dostupné aktualizácie 3  "));
    QCOMPARE(w.row(TPage::Akt1, "Web"), -1);
    QCOMPARE(suite.aktCount(), std::string("3"));

    // And the menu item does the same.
    suite.pCatalogueWrite(qel::test::fCatalogueXml(kAgendas));
    win.mRef->trigger();
    QCOMPARE(win.PageControl->tabText(0), QStringLiteral("  Dostupné aktualizácie 4  "));
}

void TfUpdMainListsTest::labelHintAndDoubleClick() {
    TSuite suite;
    TWindowOnSuite w(fLaidOut(suite));
    QVERIFY(w.fShowAndWait());
    QCOMPARE(
        w.window->LabCom->toolTip(),
        QStringLiteral("Ignorované agendy nie sú zahrnuté do zoznamov!\r\n\r\nDvojklikom je možná zmena."));
    // The double-click opens the dialog over the window with the agendas of the identification
    // table; Koniec without a touch asks nothing and changes nothing.
    const std::string settings = suite.dir.read("drive_c/QEL/UPD/qelupd.ini");
    QStringList boxes;
    QPoint dialogCentre;
    TOptionsDriver koniec([&](TfOptions& dialog) {
        for (const QCheckBox* box : dialog.gbAge->findChildren<QCheckBox*>())
            boxes << box->text();
        dialogCentre = dialog.frameGeometry().center();
        QTest::mouseClick(dialog.bbKoniec, Qt::LeftButton);
    });
    QTest::mouseDClick(w.window->LabCom, Qt::LeftButton);
    QCOMPARE(koniec.opened, 1);
    QCOMPARE(boxes, (QStringList{QStringLiteral("Rob - Zmluvy"), QStringLiteral("Web - Mzdy"),
                                 QStringLiteral("Abc - Účtovníctvo"), QStringLiteral("Nov - Sklad"),
                                 QStringLiteral("Old - Pokladňa"), QStringLiteral("Sta - Majetok"),
                                 QStringLiteral("Fak - Faktúry")}));
    QVERIFY((dialogCentre - w.window->geometry().center()).manhattanLength() <= 2);
    QCOMPARE(w.ports.messages.texts(), std::vector<std::string>());
    QCOMPARE(w.window->LabCom->text(), QStringLiteral("  Ignorované agendy: žiadne"));
    QCOMPARE(suite.dir.read("drive_c/QEL/UPD/qelupd.ini"), settings);
    QCOMPARE(w.window->AktIgn, std::string());
}

void TfUpdMainListsTest::missingCatalogueKeepsTheListsUntilTheEnd() {
    TSuite suite;
    TWindowOnSuite w(fLaidOut(suite));
    QVERIFY(w.fShowAndWait());
    std::filesystem::remove(suite.path("dat_web.xml"));
    int rowsBehindTheBox = -1;
    w.ports.whileShown = [&](const std::string&) {
        rowsBehindTheBox = w.page(TPage::Akt1).fModel()->rowCount();
    };
    w.window->mRef->trigger();
    QCOMPARE(w.ports.messages.texts(),
             std::vector<std::string>{"QEL-AKTUALIZÁCIE\r\rSpustite ešte raz QEL-Základnú ponuku!"});
    QCOMPARE(rowsBehindTheBox, 4);
    QCOMPARE(w.page(TPage::Akt1).fModel()->rowCount(), 4);
    QCOMPARE(fRole(w.cell(TPage::Akt1, 0, "Nam"), Qt::DisplayRole).toString(), QStringLiteral("Mzdy"));
    QVERIFY(w.window->Zatvor);
    QTRY_VERIFY(!w.window->isVisible());
}

void TfUpdMainListsTest::agendaCodeWithQuoteIsIgnored() {
    TSuite suite;
    std::vector<qel::test::TSuiteAgenda> agendas = kAgendas;
    agendas.push_back({"R'b", "8", "Rozpočet", "RB", {{"2000", "2026-01-01"}}, "1.0.0.0", "01.01.2026"});
    suite.pLayOut(agendas);
    suite.dir.write("drive_c/QEL/UPD/qelupd.ini", std::string(kSettings) + "AktIgn=#R'b\n");
    TWindowOnSuite w(suite);
    QVERIFY(w.fShowAndWait());
    QCOMPARE(w.ports.messages.texts(), std::vector<std::string>());
    QVERIFY(!w.window->Zatvor);
    QCOMPARE(w.window->LabCom->text(), QStringLiteral("  Ignorované agendy: R'b"));
    QCOMPARE(w.window->PageControl->tabText(0), QStringLiteral("  Dostupné aktualizácie 4  "));
    QCOMPARE(w.row(TPage::Age, "R'b"), -1);
    QVERIFY(w.row(TPage::Age, "Rob") >= 0);
}

void TfUpdMainListsTest::savedChoiceLeavesTheAgendasOutOfTheLists() {
    TSuite suite;
    TWindowOnSuite w(fLaidOut(suite));
    QVERIFY(w.fShowAndWait());
    TOptionsDriver save([](TfOptions& dialog) {
        pTick(dialog, "Sta");
        pTick(dialog, "Rob");
        QTest::mouseClick(dialog.bbUlozit, Qt::LeftButton);
    });
    QTest::mouseDClick(w.window->LabCom, Qt::LeftButton);
    QCOMPARE(save.opened, 1);
    QCOMPARE(w.window->AktIgn, std::string("#Rob#Sta"));
    QVERIFY(suite.dir.read("drive_c/QEL/UPD/qelupd.ini").find("AktIgn=#Rob#Sta") != std::string::npos);
    QCOMPARE(w.window->LabCom->text(), QStringLiteral("  Ignorované agendy: Rob Sta"));
    // Refreshed: Rob's two updates and Sta's are gone, from the agenda view as well.
    QCOMPARE(w.window->PageControl->tabText(0), QStringLiteral("  Dostupné aktualizácie 1  "));
    QCOMPARE(suite.aktCount(), std::string("1"));
    QCOMPARE(w.row(TPage::Akt1, "Rob"), -1);
    QCOMPARE(w.row(TPage::Age, "Sta"), -1);
    QVERIFY(w.row(TPage::Akt1, "Web") >= 0);

    // The next opening shows the choice ticked; unticking Rob and saving after the question
    // brings Rob back.
    bool robTicked = false;
    const QWidget* asker = nullptr;
    w.ports.messages.answers = {TMsgButton::Yes};
    TOptionsDriver escape([&](TfOptions& dialog) {
        asker = &dialog;
        robTicked = dialog.gbAge->findChild<QCheckBox*>(QStringLiteral("cbRob"))->isChecked();
        pTick(dialog, "Rob");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    w.window->mIgn->trigger();
    QCOMPARE(escape.opened, 1);
    QVERIFY(robTicked);
    // The dialog asks through the window's port, over itself.
    QCOMPARE(w.ports.messages.texts(), std::vector<std::string>{"Uložiť prevedené zmeny ?"});
    QVERIFY(asker && w.ports.over[0] == asker);
    QCOMPARE(w.window->AktIgn, std::string("#Sta"));
    QCOMPARE(w.window->PageControl->tabText(0), QStringLiteral("  Dostupné aktualizácie 3  "));
}

void TfUpdMainListsTest::unwritableSettingsAreReportedAndTheProgramGoesOn() {
    TSuite suite;
    TWindowOnSuite w(fLaidOut(suite));
    QVERIFY(w.fShowAndWait());
    // A folder in place of the settings file: no one can write it, root included.
    const std::filesystem::path settings = suite.path("qelupd.ini");
    std::filesystem::remove(settings);
    std::filesystem::create_directory(settings);
    TOptionsDriver save([](TfOptions& dialog) {
        pTick(dialog, "Rob");
        QTest::mouseClick(dialog.bbUlozit, Qt::LeftButton);
    });
    QTest::mouseDClick(w.window->LabCom, Qt::LeftButton);
    QCOMPARE(save.opened, 1);
    // Through the general error report.
    const auto& shown = w.ports.messages.messages;
    QCOMPARE(shown.size(), size_t(1));
    QVERIFY(shown[0].kind == TMsgKind::Error);
    QCOMPARE(shown[0].text, "Unable to write to " + settings.string());
    // The choice holds in memory; the lists stay as they were and the program goes on.
    QCOMPARE(w.window->AktIgn, std::string("#Rob"));
    QCOMPARE(w.window->LabCom->text(), QStringLiteral("  Ignorované agendy: žiadne"));
    QCOMPARE(w.window->PageControl->tabText(0), QStringLiteral("  Dostupné aktualizácie 4  "));
    QVERIFY(w.row(TPage::Akt1, "Rob") >= 0);
    QVERIFY(!w.window->Zatvor);
    QCoreApplication::sendPostedEvents();
    QVERIFY(w.window->isVisible());
    QVERIFY(!w.window->findChild<TfOptions*>());
    // The handler reported the error itself: nothing crossed Qt's dispatch to the last resort.
    QCOMPARE(fApp().fEscapedErrors(), 0);
}

void TfUpdMainListsTest::keyboardAloneReachesEveryPageAndAction() {
    TSuite suite;
    TWindowOnSuite w(fLaidOut(suite));
    QVERIFY(w.fShowAndWait());
    TfUpdMain& win = *w.window;
    QTRY_VERIFY(win.isActiveWindow());
    QTabBar* tabs = win.PageControl->tabBar();
    QTableView* akt1 = w.page(TPage::Akt1).fGrid();

    // Tab goes round the window and leaves the list: page tabs, list, Koniec; Shift+Tab goes back.
    QVERIFY(fTabTo(tabs));
    for (QWidget* next :
         {static_cast<QWidget*>(akt1), static_cast<QWidget*>(win.bbKoniec), static_cast<QWidget*>(tabs)}) {
        pType(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    for (QWidget* next : {static_cast<QWidget*>(win.bbKoniec), static_cast<QWidget*>(akt1)}) {
        pType(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), next);
    }

    // From the list, the page keys go through the shown pages and round, and the focus follows into
    // the list of the page.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        TPage page;
    } steps[] = {{Qt::Key_Tab, Qt::ControlModifier, TPage::Akt2},
                 {Qt::Key_PageDown, Qt::ControlModifier, TPage::Age},
                 {Qt::Key_Tab, Qt::ControlModifier, TPage::Akt1},
                 {Qt::Key_PageUp, Qt::ControlModifier, TPage::Age},
                 {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, TPage::Akt2},
                 {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, TPage::Akt1}};
    for (const auto& step : steps) {
        pType(step.key, step.modifiers);
        QCOMPARE(win.PageControl->currentIndex(), static_cast<int>(step.page));
        QCOMPARE(QApplication::focusWidget(), w.page(step.page).fGrid());
    }
    // Also from Koniec.
    QVERIFY(fTabTo(win.bbKoniec));
    pType(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(win.PageControl->currentIndex(), static_cast<int>(TPage::Akt2));
    pType(Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(win.PageControl->currentIndex(), static_cast<int>(TPage::Akt1));

    // In the list the arrows choose the row and Return acts on it: the web page of the first row,
    // the installation window for Rob's update on the second.
    QVERIFY(fTabTo(akt1));
    pType(Qt::Key_Home, Qt::ControlModifier);
    w.shell->accepts = true;
    pType(Qt::Key_Return);
    QCOMPARE(w.shell->targets, std::vector<std::string>{"https://www.qel.sk/upd/web/Web.html"});
    pType(Qt::Key_Down);
    pType(Qt::Key_Return);
    QCOMPARE(w.formIns.shown.size(), size_t(1));
    QCOMPARE(w.formIns.shown[0].xAge, std::string("Rob"));
    QCOMPARE(w.formIns.shown[0].xExc, std::string("20"));

    // The Menu key (the platform makes it a keyboard context-menu event for the focused widget)
    // opens the window's menu; the arrows and Return choose the ignored agendas, and the dialog is
    // worked from the keyboard as well: Space ticks its first box, Tab goes on to Uložiť.
    QWidget* focused = QApplication::focusWidget();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, focused->rect().center(),
                              focused->mapToGlobal(focused->rect().center()));
    QApplication::sendEvent(focused, &menuKey);
    QTRY_VERIFY(win.PopupMenuAkt->isVisible());
    bool saved = false;
    TOptionsDriver save([&](TfOptions& dialog) {
        // A check that fails must not leave the dialog open: its event loop would never end.
        const auto closeOnFailure = qScopeGuard([&] { dialog.hide(); });
        // The keys go where the application's focus is, which follows the window's activation.
        QTRY_VERIFY(dialog.isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), dialog.gbAge->findChild<QCheckBox*>(QStringLiteral("cbRob")));
        pType(Qt::Key_Space);
        QVERIFY(fTabTo(dialog.bbUlozit));
        pType(Qt::Key_Return);
        saved = true;
    });
    pType(Qt::Key_Down);
    pType(Qt::Key_Down);
    QCOMPARE(win.PopupMenuAkt->activeAction(), win.mIgn);
    pType(Qt::Key_Return);
    QVERIFY(saved);
    QCOMPARE(win.AktIgn, std::string("#Rob"));
    QCOMPARE(win.PageControl->tabText(0), QStringLiteral("  Dostupné aktualizácie 2  "));

    // Return on Koniec asks whether to end; No keeps the program open.
    win.activateWindow();
    QTRY_VERIFY(win.isActiveWindow());
    QVERIFY(fTabTo(win.bbKoniec));
    w.ports.messages.answers = {TMsgButton::No};
    pType(Qt::Key_Return);
    QCOMPARE(w.ports.messages.texts(), std::vector<std::string>{"Ukončiť program?"});
    QVERIFY(win.isVisible());
    QCOMPARE(fApp().fEscapedErrors(), 0);
}

int main(int argc, char* argv[]) {
    TQelApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TfUpdMainListsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "TfUpdMainLists_test.moc"
