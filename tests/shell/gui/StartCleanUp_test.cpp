// The main window's start cleans what an abnormal end left in the work folder before its first
// refresh; a folder it cannot remove is named once on the status line, and the start goes on.
#include "shell/gui/TfUpdMain.h"
#include "support/SuiteLayout.h"
#include "support/gui/RecordedPorts.h"
#include "ui/TfData.h"
#include "ui/gui/TStatusPanels.h"

#include <QtTest>

#include <filesystem>
#include <memory>

#include <sys/mount.h>
#include <unistd.h>

using namespace qel;
using qel::test::TRecordedPorts;
using qel::test::TSuite;
namespace fs = std::filesystem;

namespace {

// Both cases lay out a suite on disk, plant files under TEMP/TEMP-QEL, then show a real TfUpdMain
// on that suite and check the folder, the status line and the count. The files must be planted
// before the window is shown, as showing it triggers the removal. The second case also holds a
// TUnremovable across the start, so removal fails partway down the tree.
const std::vector<qel::test::TSuiteAgenda> kAgendas = {
    qel::test::fRobOneUpdateBehind(),
};

// A folder whose contents cannot be removed while the object lives: read-only for root (a
// read-only mount of itself), closed to writes for anyone else.
class TUnremovable {
  public:
    explicit TUnremovable(const fs::path& folder) : folder_(folder) {
        // Permission bits do not stop root from deleting, so root needs the mount.
        if (geteuid() == 0) {
            mounted_ = mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
            // A bind mount ignores MS_RDONLY when it is created; only this second call makes it
            // read-only.
            ok_ = mounted_ &&
                  mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        } else {
            // Deleting a file needs write permission on its folder, not on the file; read and
            // search stay, so the test can still look inside.
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
            ok_ = true;
        }
    }
    ~TUnremovable() {
        // Tests mounted_, not ok_: a bind whose remount failed must be undone too.
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
        if (geteuid() != 0) fs::permissions(folder_, fs::perms::owner_all);
    }
    bool ok() const { return ok_; }

  private:
    fs::path folder_;
    bool mounted_ = false;
    bool ok_ = false;
};

struct TWindowOnSuite {
    explicit TWindowOnSuite(const TSuite& suite) {
        // Process-wide and left set afterwards; each new object points it at its own suite.
        qputenv("QELUPD_HOME", QByteArray::fromStdString(suite.programFolder()));
        window = std::make_unique<TfUpdMain>(data, false);
        window->messagesMaker = ports.fMaker();
    }
    bool fShowAndWait() {
        window->show();
        return QTest::qWaitFor([this] { return window->fShown(); }, 10000);
    }
    TRecordedPorts ports;
    TfData data;
    // Declared last, so it is destroyed before the data and ports it was given.
    std::unique_ptr<TfUpdMain> window;
};

} // namespace

class StartCleanUpTest : public QObject {
    Q_OBJECT
  private slots:
    void leftoversAreGoneBeforeTheFirstRefresh();
    void folderThatStaysIsNamedOnTheStatusLine();
};

void StartCleanUpTest::leftoversAreGoneBeforeTheFirstRefresh() {
    TSuite suite;
    suite.pLayOut(kAgendas);
    suite.dir.write("drive_c/QEL/UPD/TEMP/TEMP-QEL/qel_akt.zip.part", std::string(1 << 16, 'p'));
    suite.dir.write("drive_c/QEL/UPD/TEMP/TEMP-QEL/Rob-A2000/setup.exe", "MZ");
    TWindowOnSuite w(suite);
    QVERIFY2(fs::exists(suite.path("TEMP/TEMP-QEL")), "nothing is removed before the window shows");
    QVERIFY(w.fShowAndWait());
    QVERIFY(!fs::exists(suite.path("TEMP/TEMP-QEL")));
    QCOMPARE(w.window->StatusBar->fPanelText(2), QString());
    QCOMPARE(suite.aktCount(), std::string("1"));
}

void StartCleanUpTest::folderThatStaysIsNamedOnTheStatusLine() {
    TSuite suite;
    suite.pLayOut(kAgendas);
    suite.dir.write("drive_c/QEL/UPD/TEMP/TEMP-QEL/Rob-A2000/setup.exe", "MZ");
    const fs::path stuck = suite.path("TEMP/TEMP-QEL/Rob-A2000");
    // Declared after suite, so the block is lifted before the suite is destroyed, also when QSKIP
    // returns early.
    TUnremovable unremovable(stuck);
    if (!unremovable.ok()) QSKIP("no way to make a folder unremovable here");
    TWindowOnSuite w(suite);

    QVERIFY(w.fShowAndWait());

    // The message names TEMP-QEL, although the blocked folder is Rob-A2000 one level below.
    QCOMPARE(w.window->StatusBar->fPanelText(2),
             QString::fromStdString("  Dočasný adresár " + suite.path("TEMP/TEMP-QEL") +
                                    " sa nepodarilo vymazať (chyba č.3)"));
    QVERIFY2(w.ports.messages.messages.empty(), "no box holds the start");
    QCOMPARE(suite.aktCount(), std::string("1"));
    QVERIFY(w.window->isVisible());
    QVERIFY(fs::exists(stuck / "setup.exe"));
}

QTEST_MAIN(StartCleanUpTest)
#include "StartCleanUp_test.moc"
