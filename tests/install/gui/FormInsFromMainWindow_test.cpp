// The road of one update through the real installation window: the main window hands it the row,
// the settings and its desktop seam; the window shows the notes from the server, a clicked link
// reaches the main window's opener, and the report sent on closing is the main window's hint.
#include "common/gui/PlainText.h"
#include "install/gui/NotesView.h"
#include "install/gui/TfFormIns.h"
#include "shell/gui/TfUpdMain.h"
#include "support/FakePlatform.h"
#include "support/FifoWatch.h"
#include "support/HttpsTestServer.h"
#include "support/SuiteLayout.h"
#include "support/TestCertificates.h"
#include "support/gui/FirstShown.h"
#include "support/gui/HoverTip.h"
#include "ui/TfData.h"
#include "ui/gui/TGridPage.h"
#include "ui/gui/TStatusPanels.h"
#include "ui/gui/TableModel.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

#include <memory>
#include <string>

using namespace qel;

namespace {

// Rob 1.0.0.0 is installed, 2.0.0.0 is offered: verdict 20.
const std::vector<test::TSuiteAgenda> kAgendas = {
    {"Rob", "1", "Zmluvy", "ROB", {{"2000", "2026-02-01"}}, "1.0.0.0", "01.01.2026"},
};

// The suite with one update, its settings pointing at the server, and the main window on it.
struct TMainOnServer {
    TMainOnServer() : server(test::fSharedAuthority().fServerCertificate({"localhost"})) {
        suite.pLayOut(kAgendas);
        suite.pCatalogueWrite(test::fCatalogueXml(kAgendas, true));
        suite.dir.write("drive_c/QEL/MENU/menu.ini", "[OPTIONS]\nQelZtu=1\n");
        const std::string caFile = suite.dir.write("ca.pem", test::fSharedAuthority().fCertificatePem());
        suite.dir.write("drive_c/QEL/UPD/qelupd.ini",
                        "[OPTIONS]\nWebBase=" + server.fUrl("/base/") + "\nCaFile=" + caFile +
                            "\nOdoKey=QEL_2024-05-01\nScrambleKey=K7#pq9Zx\nIco=1\nObc=Obec\n");
        qputenv("QELUPD_HOME", QByteArray::fromStdString(suite.programFolder()));
    }
    // The main window, shown; clicked links go to shell.
    bool fShowAndWait() {
        main = std::make_unique<TfUpdMain>(data, false);
        auto opener = std::make_unique<test::TFakeShellOpener>();
        shell = opener.get();
        main->shellOpener = std::move(opener);
        main->show();
        return QTest::qWaitFor([&] { return main->fShown(); }, 10000);
    }
    // Clicks the install button of the update; returns when its window has closed.
    void pInstallClick() {
        TGridPage& page = *main->fPage(TPage::Akt1);
        TTableModel& model = *page.fModel();
        const QModelIndex fil = model.index(0, model.fFieldColumn("Fil"));
        QTableView& grid = *page.fGrid();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(fil).center());
    }

    test::THttpsTestServer server;
    test::TSuite suite;
    TfData data;
    std::unique_ptr<TfUpdMain> main;
    test::TFakeShellOpener* shell = nullptr;
};

} // namespace

class FormInsFromMainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void notesLinkAndReportOfOneUpdate();
    void reportAnswerInMarkupShowsAsWritten();
};

void FormInsFromMainWindowTest::notesLinkAndReportOfOneUpdate() {
    TMainOnServer m;
    m.server.pServe(
        "/base/web/Rob.html", 200,
        "<html><body><div id=\"v2000\" class=\"section mcb-section mcb-section\"><h2>Verzia 2.0.0.0</h2>"
        "<p><a href=\"https://www.qel.sk/rob/navod.pdf\">Návod</a></p></div></body></html>");
    m.server.pServe("/base/QELWIN/DATA/akt_dat10_record_add.php", 200, "OK");
    QVERIFY(m.fShowAndWait());

    // While the window is open: wait for its notes, follow the link with the keyboard, close it.
    QString notes, caption;
    bool closed = false;
    test::TFirstShown<TfFormIns> driver([&](TfFormIns& window) {
        // The notes come from the server; the window tells when they are in.
        if (!QTest::qWaitFor(
                [&] {
                    return window.StatusBarWeb->text() == QStringLiteral("  Načítanie údajov dokončené ...");
                },
                20000))
            return window.bbKoniec->click();
        notes = window.WebBrowserFinal->toPlainText();
        caption = window.windowTitle();
        window.WebBrowserFinal->setFocus();
        QTest::keyClick(window.WebBrowserFinal, Qt::Key_Tab);
        QTest::keyClick(window.WebBrowserFinal, Qt::Key_Return);
        window.bbKoniec->click();
        closed = true;
    });
    m.pInstallClick();

    QVERIFY(closed);
    QCOMPARE(caption, QStringLiteral("Aktualizácia agendy ..."));
    QVERIFY(notes.contains(QStringLiteral("Verzia 2.0.0.0")));
    QCOMPARE(m.shell->targets, std::vector<std::string>{"https://www.qel.sk/rob/navod.pdf"});
    // The report ends after the window has closed; then the hint tells its outcome.
    const QRegularExpression accepted(
        QStringLiteral("^Uloženie: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d OK$"));
    QTRY_VERIFY_WITH_TIMEOUT(accepted.match(m.main->StatusBar->toolTip()).hasMatch(), 20000);
    const auto requests = m.server.fRequests();
    QCOMPARE(requests.size(), 2u);
    const QString body = QString::fromStdString(requests[1].body);
    QVERIFY2(body.startsWith(QStringLiteral("key=QEL_2024-05-01&Ico=")), qPrintable(body));
    QVERIFY2(body.contains(QStringLiteral("&Age=Rob&Ide=ROB&Ver=2000&Dat=2026-02-01&Uda=I&Nav=p&Win=")),
             qPrintable(body));
}

void FormInsFromMainWindowTest::reportAnswerInMarkupShowsAsWritten() {
    TMainOnServer m;
    test::TFifoWatch fifo(m.suite.dir.folder() + "fifo");
    // Nested tables crashed Qt's layout once the mouse rested on the status bar; an image of a FIFO
    // froze the window, one of /dev/zero filled the memory.
    std::string answer = "<img src=\"file://" + fifo.fPath() + "\"><img src=\"file:///dev/zero\">";
    for (int i = 0; i < 3000; ++i)
        answer += "<table><tr><td>";
    m.server.pServe("/base/QELWIN/DATA/akt_dat10_record_add.php", 200, answer);
    m.server.pServe("/base/web/Rob.html", 404, "");
    QVERIFY(m.fShowAndWait());
    test::TFirstShown<TfFormIns> closer([](TfFormIns& window) { window.close(); });
    m.pInstallClick();
    QCOMPARE(closer.opened, 1);
    QTRY_VERIFY_WITH_TIMEOUT(m.main->StatusBar->toolTip().startsWith(QStringLiteral("Uloženie: 2")), 20000);

    const QString tip = test::fHoverTip(*m.main->StatusBar);
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^Uloženie: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d <img src=\"file://"))
                 .match(tip)
                 .hasMatch(),
             qPrintable(tip.left(200)));
    QVERIFY(tip.contains(QStringLiteral("<table><tr><td><table><tr><td>")));
    // Cut to what a person reads.
    QVERIFY(tip.endsWith(QStringLiteral(" …")));
    QCOMPARE(tip.size(), kShownTextMax + 2);
    QVERIFY2(!fifo.fOpened(), "the FIFO is never opened");
}

QTEST_MAIN(FormInsFromMainWindowTest)
#include "FormInsFromMainWindow_test.moc"
