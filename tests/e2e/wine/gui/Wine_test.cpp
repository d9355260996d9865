// The suite's real setting: Windows programs under Wine. A maker's setup program (a real PE file)
// installs an update through the whole road of the windows, and the suite starts the hidden run with
// CreateProcess. One prefix serves the whole program; each test lays out the demo suite in its
// drive C anew.
#include "DemoAgendas.h"
#include "DemoNotes.h"
#include "DemoSuite.h"
#include "WineTestPrefix.h"
#include "analysis/PeVersion.h"
#include "install/ReportSend.h"
#include "install/gui/FormInsDownload.h"
#include "install/gui/TfFormIns.h"
#include "shell/IniFile.h"
#include "shell/gui/TfUpdMain.h"
#include "support/FakePlatform.h"
#include "support/HttpsTestServer.h"
#include "support/PeFixtureWriter.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"
#include "support/ZipWriter.h"
#include "support/gui/FirstShown.h"
#include "ui/TfData.h"
#include "ui/gui/TGridPage.h"
#include "ui/gui/TableModel.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <string>

using namespace qel;
namespace fs = std::filesystem;

namespace {

const demo::TDemoAgenda& fDemoAgenda(const std::string& age) {
    for (const demo::TDemoAgenda& agenda : demo::fDemoAgendas())
        if (agenda.age == age) return agenda;
    throw std::runtime_error("the demo has no agenda " + age);
}

const demo::TDemoUpdate& fDemoUpdate(const demo::TDemoAgenda& agenda, const std::string& ver) {
    for (const demo::TDemoUpdate& update : agenda.updates)
        if (update.ver == ver) return update;
    throw std::runtime_error("the demo has no update " + ver + " of " + agenda.age);
}

// The executable's path as a program under Wine names it: "C:\QEL\ROB\QelRob.exe".
std::string fWindowsPath(const std::string& suiteRelative) {
    std::string path = "C:\\" + suiteRelative;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// The update's package with the real setup program, which copies the new executable to where the
// suite under Wine keeps it and logs that in C:\QEL\setup.log.
std::string fWindowsPackage(const demo::TDemoProgram& program, const std::string& version,
                            const std::string& datum) {
    const std::string relative = demo::fExeRelative(program);
    const std::string name = fs::path(relative).filename().string();
    return test::fZipArchive({
        test::fZipFile("setup.exe", test::fReadFile(QEL_WINE_SETUP)),
        test::fZipFile(name, test::fPeWithVersion(version, datum)),
        test::fZipFile("setup.txt", name + "\r\n" + fWindowsPath(relative) + "\r\nC:\\QEL\\setup.log\r\n"),
    });
}

std::string fAktCount(const std::string& programFolder) {
    std::string value;
    pIniReadString(programFolder + "qelupd.ini", "OPTIONS", "AktCount", value);
    return value;
}

// The row of the agenda's update on the page of updates to install; -1 when none.
int fAkt1Row(TfData& data, const std::string& age) {
    TTable& table = data.fTable(TPage::Akt1);
    for (int recNo = 1; recNo <= table.RecordCount(); ++recNo)
        if (table.FieldAt(recNo, table.FieldIndex("Age")) == age) return recNo - 1;
    return -1;
}

// Once the installation window has loaded its notes, presses its installation button; the window
// closes by itself when the setup has ended.
class TImportPress {
  public:
    TImportPress()
        : shown_([this](TfFormIns& window) {
              // The notes come from the server; the window tells when they are in.
              if (!QTest::qWaitFor(
                      [&] {
                          return window.StatusBarWeb->text() ==
                                 QStringLiteral("  Načítanie údajov dokončené ...");
                      },
                      20000))
                  return window.bbKoniec->click();
              pressed = true;
              window.bbImport->click();
          }) {}
    bool pressed = false;

  private:
    test::TFirstShown<TfFormIns> shown_;
};

} // namespace

class WineTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void setupRunsInTheSuitesPrefixAndTheRefreshShowsTheNewVersion();
    void suiteStartsTheHiddenRunThroughCreateProcess();

  private:
    std::unique_ptr<test::TWineTestPrefix> prefix_;
    test::TTempDir dir_;
    std::string caFile_;
};

void WineTest::initTestCase() {
    if (test::TWineTestPrefix::fWine().empty())
        QSKIP("wine is not on the PATH: the tests under Wine are skipped (scripts/install-deps.sh installs "
              "it)");
    try {
        prefix_ = std::make_unique<test::TWineTestPrefix>();
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    qInfo("a fresh Wine prefix took %lld ms", static_cast<long long>(prefix_->fBuildTime().count()));
    prefix_->pHeadlessHere();
    caFile_ = dir_.write("ca.pem", test::fSharedAuthority().fCertificatePem());
    fs::create_directories(dir_.path() / "runtime");
    fs::permissions(dir_.path() / "runtime", fs::perms::owner_all);
}

void WineTest::init() {
    fs::remove_all(prefix_->driveC() / "QEL");
}

void WineTest::cleanupTestCase() {
    prefix_.reset();
}

void WineTest::setupRunsInTheSuitesPrefixAndTheRefreshShowsTheNewVersion() {
    test::THttpsTestServer server(test::fSharedAuthority().fServerCertificate({"localhost"}));
    const std::string webBase = server.fUrl("/");
    const std::string programFolder = demo::fDemoSuiteWrite(prefix_->driveC(), {webBase, caFile_});
    const demo::TDemoAgenda& rob = fDemoAgenda("Rob");
    for (const bool older : {false, true}) {
        if (older && !demo::fHasOlderPage(rob)) continue;
        const demo::TDemoPage page = demo::fNotesPage(rob, older, webBase);
        server.pServe("/" + (older ? demo::fOlderNotesPath(rob) : demo::fNotesPath(rob)), 200, page.bytes,
                      {{"Content-Type", page.contentType}});
    }
    const demo::TDemoUpdate& update = fDemoUpdate(rob, "14016");
    const demo::TDemoProgram& program = demo::fDemoProgram(rob, update.ide);
    server.pServe("/" + demo::fPackageFolder(rob) + "/" + demo::fPackageFile(update), 200,
                  fWindowsPackage(program, "14.0.1.6", "15.09.2026"), {{"Content-Type", "application/zip"}});
    server.pServe("/" + std::string(kReportPath), 200, "OK", {{"Content-Type", "text/plain"}});

    qputenv("QELUPD_HOME", QByteArray::fromStdString(programFolder));
    test::TFakeInternet internet;
    internet.connected = true;
    TfData data;
    TfUpdMain main(data, false);
    main.formInsFactory = fFormInsDefaultFactory({&internet, nullptr, nullptr});
    main.shellOpener = std::make_unique<test::TFakeShellOpener>();
    main.show();
    QVERIFY(QTest::qWaitFor([&] { return main.fShown(); }, 20000));
    const int row = fAkt1Row(data, "Rob");
    QVERIFY(row >= 0);
    QCOMPARE(data.tAkt1.FieldAt(row + 1, data.tAkt1.FieldIndex("Ver")), std::string("14016"));

    // The click opens the modal installation window and returns once it has closed.
    TImportPress press;
    main.PageControl->setCurrentIndex(static_cast<int>(TPage::Akt1));
    TTableModel& model = *main.fPage(TPage::Akt1)->fModel();
    QTableView& grid = *main.fPage(TPage::Akt1)->fGrid();
    const QModelIndex fil = model.index(row, model.fFieldColumn("Fil"));
    grid.scrollTo(fil);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(fil).center());
    QVERIFY(press.pressed);

    // The setup ran in the suite's own prefix: its C: drive is the suite's drive_c, and wine built
    // no other prefix in the home folder.
    const fs::path driveC = prefix_->driveC();
    QVERIFY2(fs::exists(driveC / "QEL/setup.log"), "the setup did not run in the suite's prefix");
    QCOMPARE(QString::fromStdString(test::fReadFile(driveC / "QEL/setup.log")),
             QString::fromStdString(fWindowsPath(demo::fExeRelative(program)) + " installed\r\n"));
    QVERIFY(!fs::exists(prefix_->home() / ".wine"));
    std::string version, datum;
    QCOMPARE(fFileVersionInfo((driveC / demo::fExeRelative(program)).string(), version, datum), 0);
    QCOMPARE(QString::fromStdString(version + " " + datum), QStringLiteral("14.0.1.6 15.09.2026"));
    QVERIFY(!fs::exists(programFolder + "TEMP/TEMP-QEL"));

    // The refresh after the wait: 14.0.1.6 is installed, so the next update is the one to install.
    QCOMPARE(data.tAkt1.FieldByName("Age"), std::string("Rob"));
    QCOMPARE(QString::fromStdString(data.tAkt1.FieldByName("Ver")), QStringLiteral("14017"));
}

void WineTest::suiteStartsTheHiddenRunThroughCreateProcess() {
    const std::string programFolder =
        demo::fDemoSuiteWrite(prefix_->driveC(), {"https://127.0.0.1:4443/", caFile_});
    const test::TRunResult install =
        test::fRunProgram(QEL_CMAKE_COMMAND, {"--install", QEL_BUILD_DIR, "--prefix", programFolder},
                          test::fTestEnvironment({}), dir_.path());
    QVERIFY2(install.exitCode == 0, (install.stdoutText + install.stderrText).c_str());
    QCOMPARE(fAktCount(programFolder), std::string());

    // Wine gives the launcher no handle to wait on for a Linux program, so the test waits for the
    // hidden run's result instead.
    const test::TRunResult launch = test::fRunProgram(
        test::TWineTestPrefix::fWine(), {QEL_WINE_LAUNCHER, "C:\\QEL\\UPD\\qelupd", "hidden"},
        prefix_->fEnvironment({"XDG_RUNTIME_DIR=" + (dir_.path() / "runtime").string()}), dir_.path(),
        std::chrono::minutes(5));
    QVERIFY2(launch.exitCode == 0, launch.stderrText.c_str());
    QVERIFY2(QTest::qWaitFor([&] { return !fAktCount(programFolder).empty(); }, 60000),
             test::fReadFile(dir_.path() / "stderr.txt").c_str());
    // The demo's updates to install, as a direct hidden run counts them.
    QCOMPARE(QString::fromStdString(fAktCount(programFolder)), QStringLiteral("8"));
}

QTEST_MAIN(WineTest)
#include "Wine_test.moc"
