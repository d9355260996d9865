// One update's whole road on the demo suite against the demo server, through the real windows: the
// updates list, the installation window with its notes, the download, unpacking and setup, the
// report the server keeps, and the main window's refresh afterwards.
#include "DemoAgendas.h"
#include "DemoReport.h"
#include "DemoServer.h"
#include "DemoSuite.h"
#include "analysis/PeVersion.h"
#include "install/gui/FormInsDownload.h"
#include "install/gui/NotesView.h"
#include "install/gui/TfFormIns.h"
#include "shell/gui/TfUpdMain.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"
#include "support/gui/FirstShown.h"
#include "support/gui/RecordedPorts.h"
#include "ui/TfData.h"
#include "ui/gui/TGridPage.h"
#include "ui/gui/TStatusPanels.h"
#include "ui/gui/TableModel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace qel;
namespace fs = std::filesystem;

namespace {

// The demo suite with its server, the main window on it, and the machine online unless a test
// says otherwise.
struct TRoad {
    TRoad() {
        server =
            std::make_unique<demo::TDemoServer>(test::fSharedAuthority().fServerCertificate({"127.0.0.1"}));
        const std::string caFile = dir.write("ca.pem", test::fSharedAuthority().fCertificatePem());
        driveC = dir.path() / "suite/drive_c";
        programFolder = demo::fDemoSuiteWrite(driveC, {server->fWebBase(), caFile, server->fSigKey()});
        qputenv("QELUPD_HOME", QByteArray::fromStdString(programFolder));
        internet.connected = true;
        main = std::make_unique<TfUpdMain>(data, false);
        main->formInsFactory = fFormInsDefaultFactory({&internet, nullptr, installPort.get()});
        main->shellOpener = std::make_unique<test::TFakeShellOpener>();
        main->messagesMaker = mainMessages.fMaker();
    }

    bool fShowAndWait() {
        main->show();
        return QTest::qWaitFor([this] { return main->fShown(); }, 20000);
    }
    // The view row of the agenda's first row on the page (with that code, when given); -1 when none.
    int fRow(TPage page, const std::string& age, const std::string& exc = "") const {
        TTable& table = data.fTable(page);
        for (int recNo = 1; recNo <= table.RecordCount(); ++recNo)
            if (table.FieldAt(recNo, table.FieldIndex("Age")) == age &&
                (exc.empty() || table.FieldAt(recNo, table.FieldIndex("Exc")) == exc))
                return recNo - 1;
        return -1;
    }
    std::string fField(TPage page, int row, const char* field) const {
        TTable& table = data.fTable(page);
        return table.FieldAt(row + 1, table.FieldIndex(field));
    }
    // Clicks the row's button cell; returns once the installation window it opened has closed.
    void pClickInstall(int row) const {
        main->PageControl->setCurrentIndex(static_cast<int>(TPage::Akt1));
        TTableModel& model = *main->fPage(TPage::Akt1)->fModel();
        QTableView& grid = *main->fPage(TPage::Akt1)->fGrid();
        const QModelIndex fil = model.index(row, model.fFieldColumn("Fil"));
        grid.scrollTo(fil);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(fil).center());
    }
    std::string fWorkFolder() const { return programFolder + "TEMP/TEMP-QEL"; }

    test::TTempDir dir;
    std::unique_ptr<demo::TDemoServer> server;
    fs::path driveC;
    std::string programFolder;
    test::TFakeInternet internet;
    // What the main window said (its refreshes, its questions); answered at once, never a box.
    test::TRecordedPorts mainMessages;
    // What the installation window said; answered OK at once.
    test::TRecordedPorts installMessages;
    std::unique_ptr<TMessages> installPort = installMessages.fMaker()(nullptr);
    mutable TfData data;
    std::unique_ptr<TfUpdMain> main;
};

// What the installation window showed, the gauge's positions and the message boxes while it was open.
struct TWindowSeen {
    bool opened = false;
    QString caption;
    QString notes;
    std::vector<std::string> sections;
    std::vector<int> gauge;
    int gaugeMaximum = 0;
    QStringList boxes;
    QString statusLine; // panel 0 of the status bar when the driver closed the window
};

// How the installation window is left once its button has been pressed.
enum class TClose {
    ByItself,  // the installation closes it
    AtOnce,    // the press stopped without a word: close it
    AfterABox, // answer the error box, then close it
};

// Once the installation window is shown and its notes have loaded, records them, runs
// `beforeImport`, presses the installation button and leaves the window as `close` says. Its
// messages are recorded (answered OK by the port); after one, `AfterABox` closes the window.
class TWindowDriver {
  public:
    TWindowDriver(TRoad& road, TWindowSeen& seen, TClose close,
                  std::function<void(TfFormIns&)> beforeImport = nullptr)
        : road_(road), seen_(seen), close_(close), beforeImport_(std::move(beforeImport)),
          window_([this](TfFormIns& window) { pImportPress(window); }) {
        road_.installMessages.whileShown = [this](const std::string& text) { pMessageSeen(text); };
    }
    ~TWindowDriver() { road_.installMessages.whileShown = nullptr; }

  private:
    void pImportPress(TfFormIns& window) {
        // The notes come from the server; the window tells when they are in.
        if (!QTest::qWaitFor(
                [&] {
                    return window.StatusBarWeb->text() == QStringLiteral("  Načítanie údajov dokončené ...");
                },
                20000))
            return pClose(window);
        seen_.opened = true;
        seen_.caption = window.windowTitle();
        seen_.notes = window.WebBrowserFinal->toPlainText();
        seen_.sections = window.ListBox;
        QProgressBar* gauge = window.Gauge;
        QObject::connect(gauge, &QProgressBar::valueChanged, [this, gauge](int value) {
            seen_.gauge.push_back(value);
            seen_.gaugeMaximum = gauge->maximum();
        });
        if (beforeImport_) beforeImport_(window);
        pressed_ = &window;
        window.bbImport->click();
        if (close_ == TClose::AtOnce) pClose(window);
    }
    void pMessageSeen(const std::string& text) {
        seen_.boxes << QString::fromStdString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // The window closes when control is back in its own event loop, after the step that spoke.
        if (close_ == TClose::AfterABox && pressed_)
            QMetaObject::invokeMethod(
                pressed_, [this] { pClose(*pressed_); }, Qt::QueuedConnection);
    }
    void pClose(TfFormIns& window) {
        seen_.statusLine = window.StatusBarImpPanels[0]->text();
        window.bbKoniec->click();
    }

    TRoad& road_;
    TWindowSeen& seen_;
    const TClose close_;
    std::function<void(TfFormIns&)> beforeImport_;
    QPointer<TfFormIns> pressed_;
    test::TFirstShown<TfFormIns> window_;
};

// The fields of the report the server kept, scrambled values descrambled.
std::map<std::string, std::string> fReportShown(const std::string& report) {
    std::map<std::string, std::string> shown;
    const auto fields = demo::fReportFields(report);
    if (!fields) return {{"<unreadable>", report}};
    for (const demo::TReportField& field : *fields)
        shown[field.key] = demo::fIsScrambled(field.key)
                               ? demo::fDescramble(field.value, demo::kDemoScrambleKey).value_or("<garbled>")
                               : field.value;
    return shown;
}

std::string fInstalledVersion(const TRoad& road) {
    std::string version, datum;
    if (fFileVersionInfo((road.driveC / "QEL/ROB/QelRob.exe").string(), version, datum) != 0) return "<none>";
    return version + " " + datum;
}

// "Uloženie: 2026-12-15 10:11:12 " + what follows.
bool fStampedHint(const QString& hint, const QString& rest) {
    return QRegularExpression(QStringLiteral("^Uloženie: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ") +
                              QRegularExpression::escape(rest) + QStringLiteral("$"))
        .match(hint)
        .hasMatch();
}

} // namespace

class RoadTest : public QObject {
    Q_OBJECT
  private slots:
    void updateGoesTheWholeRoad();
    void failedInstallationLeavesTheAgendaAsItWas_data();
    void failedInstallationLeavesTheAgendaAsItWas();
};

void RoadTest::updateGoesTheWholeRoad() {
    TRoad road;
    QVERIFY(road.fShowAndWait());
    const int rob = road.fRow(TPage::Akt1, "Rob", "20");
    QVERIFY(rob >= 0);
    QCOMPARE(road.fField(TPage::Akt1, rob, "Ver"), std::string("14016"));
    QCOMPARE(road.fRow(TPage::Akt2, "Rob", "30"), -1);

    TWindowSeen seen;
    TWindowDriver driver(road, seen, TClose::ByItself);
    road.pClickInstall(rob);
    QVERIFY(seen.opened);

    // Installed 14.0.1.5, offered 14.0.1.6: the notes hold that version's section alone, found on
    // the older page, with its changes.
    QCOMPARE(seen.caption, QStringLiteral("Aktualizácia agendy ..."));
    QCOMPARE(seen.sections.size(), size_t(1));
    QVERIFY2(seen.notes.contains(QStringLiteral("Ročná závierka – verzia 14.0.1.6 zo dňa 15.09.2026")),
             qPrintable(seen.notes));
    QVERIFY(seen.notes.contains(QStringLiteral("Prenos zostatkov do nového roka aj pre strediská")));
    QVERIFY(!seen.notes.contains(QStringLiteral("verzia 14.0.1.7 zo dňa")));
    QVERIFY(!seen.notes.contains(QStringLiteral("verzia 14.0.1.5 zo dňa")));

    // The download moved the gauge up to the package's size.
    QVERIFY(seen.boxes.isEmpty());
    QVERIFY(!seen.gauge.empty());
    QVERIFY(seen.gaugeMaximum > 0);
    QCOMPARE(seen.gauge.back(), seen.gaugeMaximum);

    // The setup replaced the executable; the work folder is gone, its parent stays.
    QCOMPARE(fInstalledVersion(road), std::string("14.0.1.6 15.09.2026"));
    QVERIFY(!fs::exists(road.fWorkFolder()));
    QVERIFY(fs::is_directory(road.programFolder + "TEMP"));

    // The server kept one report; descrambled, it names the update and the computer. It is sent
    // after the window has closed.
    QTRY_COMPARE_WITH_TIMEOUT(road.server->fReports().size(), size_t(1), 20000);
    const std::vector<std::string> reports = road.server->fReports();
    const TComputerTexts& computer = road.main->computerInfo;
    const std::map<std::string, std::string> expected = {{"key", demo::kDemoOdoKey},
                                                         {"Ico", demo::kDemoIco},
                                                         {"Obc", demo::kDemoObc},
                                                         {"Com", computer.Com},
                                                         {"Age", "Rob"},
                                                         {"Ide", "14"},
                                                         {"Ver", "14016"},
                                                         {"Dat", "2026-09-15"},
                                                         {"Uda", "I"},
                                                         {"Nav", "i"},
                                                         {"Win", computer.Win},
                                                         {"Res", computer.Res},
                                                         {"Cpu", computer.Cpu},
                                                         {"Ram", computer.Ram},
                                                         {"Raf", computer.Raf}};
    QCOMPARE(fReportShown(reports.front()), expected);
    QVERIFY(!computer.Win.empty());

    // The refresh: Rob 14.0.1.6 is installed, so its next update is the one to install now; the
    // cursor is back on Rob and the hint tells the report's outcome.
    QCOMPARE(road.fRow(TPage::Akt1, "Rob", "20"), road.fRow(TPage::Akt1, "Rob", ""));
    QCOMPARE(road.main->PageControl->currentIndex(), static_cast<int>(TPage::Akt1));
    QCOMPARE(road.data.tAkt1.FieldByName("Age"), std::string("Rob"));
    QCOMPARE(road.data.tAkt1.FieldByName("Ver"), std::string("14017"));
    QCOMPARE(road.data.tAkt1.FieldByName("Exc"), std::string("20"));
    QCOMPARE(road.main->fPage(TPage::Akt1)->fGrid()->currentIndex().row(), road.data.tAkt1.RecNo() - 1);
    QTRY_VERIFY2_WITH_TIMEOUT(fStampedHint(road.main->StatusBar->toolTip(), QStringLiteral("OK")),
                              qPrintable(road.main->StatusBar->toolTip()), 20000);

    // The next update goes the same road; then Rob has nothing left to install and its new version
    // stands among the current versions.
    TWindowSeen next;
    TWindowDriver nextDriver(road, next, TClose::ByItself);
    road.pClickInstall(road.data.tAkt1.RecNo() - 1);
    QVERIFY(next.opened);
    QVERIFY(next.notes.contains(QStringLiteral("verzia 14.0.1.7 zo dňa 20.11.2026")));
    QCOMPARE(fInstalledVersion(road), std::string("14.0.1.7 20.11.2026"));
    QTRY_COMPARE_WITH_TIMEOUT(road.server->fReports().size(), size_t(2), 20000);
    QCOMPARE(fReportShown(road.server->fReports().back())["Ver"], std::string("14017"));
    QCOMPARE(road.fRow(TPage::Akt1, "Rob"), -1);
    const int current = road.fRow(TPage::Akt2, "Rob", "30");
    QVERIFY(current >= 0);
    QCOMPARE(road.fField(TPage::Akt2, current, "Ver"), std::string("14017"));
    // The refreshes before and after both installations went without a word.
    QCOMPARE(road.mainMessages.messages.texts(), std::vector<std::string>());
}

using TBreak = std::function<void(TRoad&, TfFormIns&)>;
Q_DECLARE_METATYPE(TBreak)

void RoadTest::failedInstallationLeavesTheAgendaAsItWas_data() {
    QTest::addColumn<TBreak>("breakIt"); // done to the road once the notes have loaded
    QTest::addColumn<int>("close");
    QTest::addColumn<QString>("box");   // the start of the error box's text; empty: no box
    QTest::addColumn<bool>("reported"); // whether the report reaches the server
    QTest::addColumn<QString>("nav");   // the report's trail

    QTest::newRow("server down when the download starts")
        << TBreak([](TRoad& road, TfFormIns&) { road.server.reset(); }) << static_cast<int>(TClose::AfterABox)
        << QStringLiteral("Chyba!") << false << QString();
    // The server answers with a page where the package should be: the suite takes only signed
    // packages, and nothing signs the page.
    QTest::newRow("unsigned package") << TBreak([](TRoad&, TfFormIns& window) {
        static_cast<TFormInsWindow&>(window).x.xFil = "verzie/rob.html";
    }) << static_cast<int>(TClose::AfterABox)
                                      << QStringLiteral("POZOR !\nPodpis inštalačného súboru chýba (404)!")
                                      << true << QStringLiteral("e23");
    // Offline: the press stops with only the status line saying why, nothing in the trail.
    QTest::newRow("offline") << TBreak([](TRoad& road, TfFormIns&) { road.internet.connected = false; })
                             << static_cast<int>(TClose::AtOnce) << QString() << true << QString();
}

void RoadTest::failedInstallationLeavesTheAgendaAsItWas() {
    QFETCH(TBreak, breakIt);
    QFETCH(int, close);
    QFETCH(QString, box);
    QFETCH(bool, reported);
    QFETCH(QString, nav);
    TRoad road;
    QVERIFY(road.fShowAndWait());
    const int rob = road.fRow(TPage::Akt1, "Rob", "20");
    QVERIFY(rob >= 0);

    TWindowSeen seen;
    TWindowDriver driver(road, seen, static_cast<TClose>(close),
                         [&](TfFormIns& window) { breakIt(road, window); });
    road.pClickInstall(rob);
    QVERIFY(seen.opened);

    if (box.isEmpty()) {
        QCOMPARE(seen.boxes, QStringList());
        QCOMPARE(seen.statusLine, QStringLiteral("Počítač nie je pripojený na internet."));
    } else {
        QCOMPARE(seen.boxes.size(), 1);
        QVERIFY2(seen.boxes.front().startsWith(box), qPrintable(seen.boxes.front()));
    }
    QCOMPARE(fInstalledVersion(road), std::string("14.0.1.5 01.06.2026"));
    QVERIFY(!fs::exists(road.fWorkFolder()));
    QCOMPARE(road.data.tAkt1.FieldByName("Age"), std::string("Rob"));
    QCOMPARE(road.data.tAkt1.FieldByName("Ver"), std::string("14016"));
    QCOMPARE(road.data.tAkt1.FieldByName("Exc"), std::string("20"));
    // The failure was the installation window's to tell; the refresh after it had nothing to say.
    QCOMPARE(road.mainMessages.messages.texts(), std::vector<std::string>());

    if (reported)
        QTRY_VERIFY_WITH_TIMEOUT(fStampedHint(road.main->StatusBar->toolTip(), QStringLiteral("OK")), 20000);
    const QString hint = road.main->StatusBar->toolTip();
    if (!reported) {
        QVERIFY2(!fStampedHint(hint, QStringLiteral("OK")) && hint.startsWith(QStringLiteral("Uloženie: ")),
                 qPrintable(hint));
        return;
    }
    QVERIFY2(fStampedHint(hint, QStringLiteral("OK")), qPrintable(hint));
    const std::vector<std::string> reports = road.server->fReports();
    QCOMPARE(reports.size(), size_t(1));
    std::map<std::string, std::string> shown = fReportShown(reports.front());
    QCOMPARE(QString::fromStdString(shown["Nav"]), nav);
    QCOMPARE(shown["Ver"], std::string("14016"));
}

QTEST_MAIN(RoadTest)
#include "Road_test.moc"
