// The installation button with its worker thread and real widgets, against the test server: a
// setup program that records it ran, the window closed and its work folder gone; a setup that hands
// over to a child; a second press during the download; the window closed during the download.
#include "install/FolderRemove.h"
#include "install/gui/FormInsDownload.h"
#include "support/CancelBound.h"
#include "support/FakePlatform.h"
#include "support/HttpsTestServer.h"
#include "support/InstallSequenceProbe.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"
#include "support/ZipWriter.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <string>

using namespace qel;
namespace fs = std::filesystem;
using Probe = test::TInstallSequenceProbe;

namespace {

// A stand-in for the installation window: its widgets, and a close that does what the window's
// close does to the work folder.
struct TWindow {
    QWidget window;
    QLabel* statusLine = new QLabel(&window);
    QStatusBar* statusBar = new QStatusBar(&window);
    QProgressBar* gauge = new QProgressBar(&window);
    int closed = 0;
};

} // namespace

class FormInsDownloadTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void setupRunsThenTheWindowClosesAndTheWorkFolderIsGone();
    void setupThatHandsOverToAChildIsWaitedFor();
    void secondPressDuringTheDownloadDoesNothingAndClosingCancelsIt();

  private:
    std::unique_ptr<TFormInsDownload> fImport(TWindow& w, const std::string& path);
    std::string fWork() const { return (dir_->path() / "prog" / "TEMP" / "TEMP-QEL").string(); }

    std::unique_ptr<test::TTempDir> dir_;
    std::unique_ptr<test::THttpsTestServer> server_;
    test::TFakeInternet internet_;
    test::TRecordingMessages messages_;
    std::string Nav;
};

void FormInsDownloadTest::init() {
    dir_ = std::make_unique<test::TTempDir>();
    fs::create_directories(dir_->path() / "prog" / "TEMP");
    server_ =
        std::make_unique<test::THttpsTestServer>(test::fSharedAuthority().fServerCertificate({"localhost"}));
    internet_.connected = true;
    messages_.messages.clear();
    Nav.clear();
}

void FormInsDownloadTest::cleanup() {
    server_.reset();
    dir_.reset();
}

std::unique_ptr<TFormInsDownload> FormInsDownloadTest::fImport(TWindow& w, const std::string& path) {
    TInstallInputs inputs;
    inputs.programFolder = dir_->folder() + "prog/";
    inputs.source = server_->fUrl(path);
    inputs.xAge = "Rob";
    inputs.xVer = "14016";
    inputs.access.trust.caFile = dir_->write("ca.pem", test::fSharedAuthority().fCertificatePem());
    const std::string work = fWork();
    return std::make_unique<TFormInsDownload>(
        TInstallWidgets{&w.window, w.statusLine, w.statusBar, w.gauge},
        [&w, work] {
            ++w.closed;
            test::TRecordingMessages messages;
            fFolderRemove(work, messages);
        },
        std::move(inputs), Nav, TInstallPlatform{&internet_, nullptr, nullptr}, messages_);
}

void FormInsDownloadTest::setupRunsThenTheWindowClosesAndTheWorkFolderIsGone() {
    // The setup program leaves its mark beside the work folder, which the close removes.
    const std::string package = test::fZipArchive(
        {test::fZipFile("setup.exe", "#!/bin/sh\necho ran > \"$(dirname \"$0\")/../ran.txt\"\n", 0755),
         test::fZipFile("Rob-A14016/data.txt", "agenda files")});
    server_->pServe("/rob/pkg.zip", 200, package);
    TWindow w;
    w.gauge->setVisible(false);
    w.window.show();
    auto import = fImport(w, "/rob/pkg.zip");

    import->bbImportClick();

    QTRY_COMPARE_WITH_TIMEOUT(w.closed, 1, 20000);
    QCOMPARE(test::fReadFile(dir_->path() / "prog" / "TEMP" / "ran.txt"), std::string("ran\n"));
    QVERIFY(!fs::exists(fWork()));
    QCOMPARE(Nav, std::string("i"));
    QCOMPARE(Probe::fStateOf(*import), TInstallState::Closed);
    QVERIFY(w.gauge->isVisible());
    QVERIFY(w.gauge->maximum() > 0);
    QCOMPARE(w.gauge->value(), w.gauge->maximum());
    QCOMPARE(w.statusLine->text(), QStringLiteral("  Spustila sa inštalácia. Dokončite ju ..."));
    QVERIFY(w.window.isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void FormInsDownloadTest::setupThatHandsOverToAChildIsWaitedFor() {
    // The setup ends at once; its child works on for a second and then looks for its folder.
    const std::string package = test::fZipArchive({test::fZipFile(
        "setup.exe",
        "#!/bin/sh\nd=$(dirname \"$0\")\n(sleep 1; [ -d \"$d\" ] && echo kept > \"$d/../child.txt\") &\n",
        0755)});
    server_->pServe("/rob/pkg.zip", 200, package);
    TWindow w;
    auto import = fImport(w, "/rob/pkg.zip");

    import->bbImportClick();

    QTRY_COMPARE_WITH_TIMEOUT(w.closed, 1, 20000);
    // Read as the window closes: the child writes it only while its folder is there, so a close
    // before the child's end finds none.
    QCOMPARE(test::fReadFile(dir_->path() / "prog" / "TEMP" / "child.txt"), std::string("kept\n"));
    QVERIFY(!fs::exists(fWork()));
    QCOMPARE(Probe::fStateOf(*import), TInstallState::Closed);
}

void FormInsDownloadTest::secondPressDuringTheDownloadDoesNothingAndClosingCancelsIt() {
    server_->pServeDribble("/rob/pkg.zip", std::string(256, 'z'), std::chrono::milliseconds(20));
    TWindow w;
    auto import = fImport(w, "/rob/pkg.zip");
    const std::string part = (dir_->path() / "prog" / "TEMP" / "qel_akt.zip.part").string();

    import->bbImportClick();
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(part) && fs::file_size(part) > 0, 20000);
    QVERIFY2(w.window.isEnabled(), "the window stays usable during the download");
    import->bbImportClick();
    QCOMPARE(Probe::fStateOf(*import), TInstallState::Downloading);
    QVERIFY2(fs::exists(part), "the folder being written was not cleaned");
    QCOMPARE(server_->fRequests().size(), std::size_t{1});

    QElapsedTimer cancelled;
    cancelled.start();
    import->pCancel();
    QVERIFY(cancelled.elapsed() < test::kCancelBound.count());
    // Whatever the worker had queued for the window is delivered now, or never.
    QCoreApplication::processEvents();

    QCOMPARE(Probe::fStateOf(*import), TInstallState::Cancelled);
    QVERIFY(!fs::exists(part));
    QVERIFY(!fs::exists(fWork() + "/qel_akt.zip"));
    QVERIFY2(messages_.messages.empty(), "no error box after the window closed");
    QCOMPARE(Nav, std::string());
    QCOMPARE(w.closed, 0);
}

QTEST_MAIN(FormInsDownloadTest)
#include "FormInsDownload_test.moc"
