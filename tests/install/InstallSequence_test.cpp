// The installation button's sequence against the test server and the ZIP fixtures: the way through,
// every stop with its trail code, message and status line, presses while a step runs, and the
// window closing during the download or while the setup program runs.
#include "install/FolderRemove.h"
#include "install/InstallSequence.h"
#include "install/WorkFolder.h"
#include "platform/SpawnStarter.h"
#include "support/CancelBound.h"
#include "support/FakePlatform.h"
#include "support/HttpsTestServer.h"
#include "support/InstallSequenceFixture.h"
#include "support/InstallSequenceProbe.h"
#include "support/RecordingInstallView.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"
#include "support/TestStepRunners.h"
#include "support/ZipWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace qel {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Probe = test::TInstallSequenceProbe;

// The temporary stream closes at the end of the statement, so the bytes are on disk when the
// function returns. An existing file is overwritten, and a failed open goes unreported here.
void pWriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string fFixture(const std::string& name) {
    return test::fReadFile(test::fFixturePath("zip/" + name));
}

class InstallSequenceTest : public test::TInstallSequenceFixture {
  protected:
    // The sequence for the package at path on the test server.
    // programs: the fake starter unless given.
    std::unique_ptr<TInstallSequence> fSequence(TStepRunner& runner, const std::string& path = "/rob/pkg.zip",
                                                TProgramStarter* programs = nullptr) {
        // With no programs given, the services get the fixture's fake starter, whose recorded
        // paths the tests read. A runner or starter passed in is declared before the sequence in
        // each test, so it is destroyed after it.
        return std::make_unique<TInstallSequence>(
            fInputs(server.fUrl(path)), view,
            TInstallServices{messages, internet, programs ? *programs : starter, runner}, Nav);
    }

    // The certificate is issued for localhost by the shared authority. The second copy further
    // down writes that authority's certificate to its own ca.pem to reach this same server.
    test::THttpsTestServer server{test::fSharedAuthority().fServerCertificate({"localhost"})};
};

// With the inPlace runner the whole sequence has run by the time bbImportClick returns, so the
// results are checked at once, without waiting.
TEST_F(InstallSequenceTest, DownloadsUnpacksStartsTheSetupAndCloses) {
    server.pServe("/rob/pkg.zip", 200, fFixture("top-level-setup.zip"));
    auto sequence = fSequence(inPlace);

    sequence->bbImportClick();

    const std::string setExe = fWork() + "/setup.exe";
    EXPECT_EQ(Probe::fState(*sequence), TInstallState::Closed);
    EXPECT_EQ(Probe::fSetExe(*sequence), setExe);
    EXPECT_EQ(starter.paths, std::vector<std::string>{setExe});
    EXPECT_EQ(Nav, "i");
    // The streamed text is evaluated only when the check fails, so messages[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(messages.messages.empty()) << messages.messages[0].text;
    EXPECT_EQ(view.closed, 1);
    EXPECT_EQ(view.gaugeShown, 1);
    EXPECT_EQ(view.busyChanges, (std::vector<bool>{true, false}));
    // The whole list is compared, so an added, missing or reordered line fails. Two of these texts
    // also trigger hooks in the tests below, the one after the download and the one after the
    // unpacking; if the sequence words them differently, those hooks no longer fire.
    const std::vector<std::string> lines{"Stiahnutie súboru " + server.fUrl("/rob/pkg.zip") + " ...",
                                         "Súbor úspešne prijatý ...",
                                         "  Čakajte, pracujem !",
                                         "  Dekomprimácia súborov ...",
                                         "  Dekomprimácia súborov úspešná ...",
                                         "  Spustila sa inštalácia. Dokončite ju ..."};
    EXPECT_EQ(view.statusLines, lines);
}

// --- stops ------------------------------------------------------------------------------------

struct TStopCase {
    // It becomes part of the generated test's name, so it must be unique in the suite and use
    // letters, digits or underscores.
    const char* name;
    const char* fixture; // served as the package; null: the server answers 404
    // Prepares the folders; may hook the view. Gets the program folder and the work folder.
    std::function<void(const fs::path& program, const std::string& work, test::TRecordingInstallView&)>
        arrange;
    std::string Nav;
    std::string message; // "{work}" stands for the work folder; a trailing '*': only the start
    // With a value, the last status line must equal it and earlier lines are not looked at.
    // Without one, the stop must leave no status line at all.
    std::optional<std::string> status;
    bool unpacked; // the window was busy while unpacking
};

// GoogleTest finds this by its name and prints the case's name in its output instead of the raw
// bytes of the struct.
void PrintTo(const TStopCase& c, std::ostream* os) {
    *os << c.name;
}

class InstallStop : public InstallSequenceTest, public ::testing::WithParamInterface<TStopCase> {};

// Each case breaks one step and expects the same end: one error message, one trail code, an open
// window, no program started and the state back at Idle, from which a press starts over.
TEST_P(InstallStop, ShowsItsMessageAndLetsTheUserPressAgain) {
    const TStopCase& c = GetParam();
    // A case without a fixture registers nothing at the address, and that is what makes the server
    // answer 404.
    if (c.fixture) server.pServe("/rob/pkg.zip", 200, fFixture(c.fixture));
    // Runs before the sequence is made. A fault that must strike later is hung on the view's
    // status line hook here; a case with {} holds an empty function and is skipped.
    if (c.arrange) c.arrange(dir.path() / "prog", fWork(), view);
    auto sequence = fSequence(inPlace);

    sequence->bbImportClick();

    EXPECT_EQ(Probe::fState(*sequence), TInstallState::Idle);
    EXPECT_EQ(Nav, c.Nav);
    // An assertion that ends the test, because messages[0] is read below.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, TMsgKind::Error);
    std::string expected = c.message;
    // Replaces the first {work} only; 6 is the length of that mark. The work folder's path differs
    // with the temporary folder, so the table cannot spell it out.
    if (const auto at = expected.find("{work}"); at != std::string::npos) expected.replace(at, 6, fWork());
    if (expected.ends_with('*')) {
        expected.pop_back();
        // rfind from position 0 can match only at the start, which makes this a prefix test. For
        // CorruptedPackage the pattern loses its star, the text must begin with "POZOR !\r", and
        // the next check wants at least one character after it.
        EXPECT_EQ(messages.messages[0].text.rfind(expected, 0), 0u) << messages.messages[0].text;
        EXPECT_GT(messages.messages[0].text.size(), expected.size()) << "the reason follows";
    } else {
        EXPECT_EQ(messages.messages[0].text, expected);
    }
    if (c.status) {
        ASSERT_FALSE(view.statusLines.empty());
        std::string status = *c.status;
        if (const auto at = status.find("{work}"); at != std::string::npos) status.replace(at, 6, fWork());
        EXPECT_EQ(view.statusLines.back(), status);
    } else {
        EXPECT_TRUE(view.statusLines.empty());
    }
    // Stops before the unpacking, such as e13 and e22, must not touch the busy state. Stops from
    // e32 on must switch it on and also off again, or the window would stay busy after the
    // failure.
    const std::vector<bool> busy = c.unpacked ? std::vector<bool>{true, false} : std::vector<bool>{};
    EXPECT_EQ(view.busyChanges, busy);
    EXPECT_EQ(view.closed, 0);
    EXPECT_TRUE(starter.paths.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, InstallStop,
    ::testing::Values(
        TStopCase{
            "NoTempInTheProgramFolder", "top-level-setup.zip",
            [](const fs::path& program, const std::string&, auto&) { fs::remove_all(program / "TEMP"); },
            "e13", "POZOR !\rDočasný adresár sa nepodarilo vytvoriť!", std::nullopt, false},
        TStopCase{"FileInPlaceOfTheWorkFolder", "top-level-setup.zip",
                  [](const fs::path&, const std::string& work, auto&) { pWriteFile(work, "x"); }, "e13",
                  "POZOR !\rDočasný adresár sa nepodarilo vytvoriť!", std::nullopt, false},
        TStopCase{"PackageNotOnTheServer",
                  nullptr,
                  {},
                  "e22",
                  "Chyba!\rStiahnutie neúspešné (404)!",
                  "Stiahnutie neúspešné (404)!",
                  false},
        TStopCase{"WorkFolderGoneAndNotCreatableAtUnpacking", "top-level-setup.zip",
                  [](const fs::path& program, const std::string&, test::TRecordingInstallView& v) {
                      // The folder is captured by value because the hook runs during the press,
                      // long after arrange has returned and the temporary path passed to it is
                      // gone.
                      v.onStatusLine = [program](const std::string& line) {
                          // This line comes between the download and the unpacking, so the package
                          // has arrived normally and the folder vanishes just before it is needed
                          // again.
                          if (line != "Súbor úspešne prijatý ...") return;
                          fs::remove_all(program / "TEMP");
                          // A plain file now has the name of the parent folder, so the work folder
                          // cannot be created again beneath it. The real TEMP has to be removed
                          // first, since a file cannot be written over a folder.
                          pWriteFile((program / "TEMP").string(), "not a folder");
                      };
                  },
                  "e32", "POZOR !\rDočasný adresár {work} sa nepodarilo vytvoriť !",
                  "Prerušenie ! Dočasný adresár {work} sa nepodarilo vytvoriť !", true},
        TStopCase{"CorruptedPackage",
                  "flipped-byte.zip",
                  {},
                  "e33",
                  "POZOR !\r*",
                  "Prerušenie ! Chyba pri dekomprimácii !",
                  true},
        TStopCase{"NoSetupProgramInThePackage",
                  "unrelated-folder.zip",
                  {},
                  "e34",
                  "POZOR !\rRozpakovaný súbor setup.exe nenájdený !",
                  "Prerušenie ! Rozpakovaný súbor setup.exe nenájdený !",
                  true}),
    [](const auto& param) { return std::string(param.param.name); });

struct TRunCase {
    const char* name;
    // Makes the fake starter report a failure although setup.exe is there; the case expects e41
    // after the i.
    bool startFails;
    bool vanishes; // the setup program is gone before its start
    std::string Nav;
    TMsgKind kind;
    std::string message; // "{exe}" stands for the setup program
};

void PrintTo(const TRunCase& c, std::ostream* os) {
    *os << c.name;
}

class InstallRun : public InstallSequenceTest, public ::testing::WithParamInterface<TRunCase> {};

// In contrast to the stops above, a failure from the start onwards is final: the message appears,
// but the window closes and the state is Closed, so there is no second attempt.
TEST_P(InstallRun, SetupThatDoesNotRunStillClosesTheWindow) {
    const TRunCase& c = GetParam();
    server.pServe("/rob/pkg.zip", 200, fFixture("top-level-setup.zip"));
    const std::string setExe = fWork() + "/setup.exe";
    if (c.startFails) starter.failure = "Exec format error";
    // The hook removes setup.exe after the unpacking has reported success. By then the search for
    // it in the package has passed, which is why this case ends in ie42 and not in e34.
    if (c.vanishes)
        view.onStatusLine = [&](const std::string& line) {
            if (line == "  Dekomprimácia súborov úspešná ...") fs::remove(setExe);
        };
    auto sequence = fSequence(inPlace);

    sequence->bbImportClick();

    // The i is in the trail before the outcome of the start is known, so both failures follow it:
    // "ie41" and "ie42".
    EXPECT_EQ(Nav, c.Nav);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, c.kind);
    std::string expected = c.message;
    if (const auto at = expected.find("{exe}"); at != std::string::npos) expected.replace(at, 5, setExe);
    EXPECT_EQ(messages.messages[0].text, expected);
    // The line announcing the installation is shown before the start and is not taken back when
    // the start fails; the message box alone tells the user.
    EXPECT_EQ(view.statusLines.back(), "  Spustila sa inštalácia. Dokončite ju ...");
    EXPECT_EQ(view.closed, 1);
    EXPECT_EQ(Probe::fState(*sequence), TInstallState::Closed);
}

INSTANTIATE_TEST_SUITE_P(Starts, InstallRun,
                         ::testing::Values(TRunCase{"StartFails", true, false, "ie41", TMsgKind::Error,
                                                    "Chyba pri spustení programu!"},
                                           TRunCase{"SetupVanished", false, true, "ie42",
                                                    TMsgKind::Information, "Súbor {exe} neexistuje !"}),
                         [](const auto& param) { return std::string(param.param.name); });

// --- presses ----------------------------------------------------------------------------------

TEST_F(InstallSequenceTest, PressAfterAFailureCleansTheFolderAndStartsOver) {
    // Nothing is served yet, so the first press ends at the 404 with e22 and leaves the sequence
    // Idle.
    auto sequence = fSequence(inPlace);
    sequence->bbImportClick();
    ASSERT_EQ(Nav, "e22");
    // Put into the work folder between the two presses, so its absence at the end shows that the
    // second press emptied the folder before using it.
    dir.write("prog/TEMP/TEMP-QEL/left-over.txt", "from the first attempt");
    server.pServe("/rob/pkg.zip", 200, fFixture("unrelated-folder.zip"));

    sequence->bbImportClick();

    // The trail is appended to across presses: e22 from the first attempt, then e34 from the
    // second, whose package holds no setup program.
    EXPECT_EQ(Nav, "e22e34");
    EXPECT_EQ(server.fRequests().size(), 1u)
        << "the second attempt downloads again (the 404 is not recorded)";
    EXPECT_FALSE(dir.exists("prog/TEMP/TEMP-QEL/left-over.txt"));
    EXPECT_EQ(view.gaugeShown, 2);
}

// Being offline is the mildest stop: no message box, no trail code and no request to the server,
// just one status line. The same sequence then goes all the way through once the connection is
// back.
TEST_F(InstallSequenceTest, OfflineStopsWithOnlyTheStatusLineAndTheNextPressGoesOn) {
    internet.connected = false;
    server.pServe("/rob/pkg.zip", 200, fFixture("top-level-setup.zip"));
    auto sequence = fSequence(inPlace);

    sequence->bbImportClick();
    EXPECT_EQ(Probe::fState(*sequence), TInstallState::Idle);
    EXPECT_EQ(Nav, "");
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(view.statusLines, std::vector<std::string>{"Počítač nie je pripojený na internet."});
    EXPECT_TRUE(server.fRequests().empty());

    internet.connected = true;
    sequence->bbImportClick();
    EXPECT_EQ(Nav, "i");
    EXPECT_EQ(view.closed, 1);
}

// Polls every 5 ms, up to 2000 times, so it gives up after roughly 10 seconds. The condition is
// asked once more at the end, and may therefore run again after it has already been true; it must
// have no side effects.
bool fWaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 2000 && !condition(); ++i)
        std::this_thread::sleep_for(5ms);
    return condition();
}

TEST_F(InstallSequenceTest, SecondPressDuringTheDownloadDoesNothingAndClosingCancelsIt) {
    // The body is sent slowly, so the download is still open when the second press and the cancel
    // arrive.
    server.pServeDribble("/rob/pkg.zip", std::string(512, 'z'), 20ms);
    test::TThreadRunner runner;
    auto sequence = fSequence(runner);

    sequence->bbImportClick();
    ASSERT_EQ(Probe::fState(*sequence), TInstallState::Downloading);
    // Waits until bytes are on disk, not just until the state changes. The existence check has to
    // come first because file_size throws for a missing file.
    ASSERT_TRUE(fWaitFor([&] { return fs::exists(fPart()) && fs::file_size(fPart()) > 0; }));

    sequence->bbImportClick();
    EXPECT_EQ(Probe::fState(*sequence), TInstallState::Downloading);
    EXPECT_EQ(view.gaugeShown, 1);
    EXPECT_TRUE(fs::exists(fPart())) << "the folder being written was not cleaned";
    EXPECT_EQ(server.fRequests().size(), 1u);

    const auto cancelled = std::chrono::steady_clock::now();
    sequence->pCancel();

    // pCancel is timed from call to return. It must come back within the bound and yet leave no
    // step working, as the next check shows, so it stops the download instead of waiting for its
    // end.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, test::kCancelBound);
    EXPECT_FALSE(runner.fWorking());
    EXPECT_EQ(Probe::fState(*sequence), TInstallState::Cancelled);
    // Neither the partial file nor a finished package may stay behind, and the cancel leaves no
    // message and no trail code either.
    EXPECT_FALSE(fs::exists(fPart()));
    EXPECT_FALSE(fs::exists(fPackage()));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(Nav, "");
    EXPECT_EQ(view.closed, 0) << "the window is closing already";
    sequence->bbImportClick();
    EXPECT_EQ(server.fRequests().size(), 1u) << "nothing starts on a closing window";
}

TEST_F(InstallSequenceTest, SecondCopysPressDuringTheDownloadSaysAnInstallationRunsAndChangesNothing) {
    server.pServeDribble("/rob/pkg.zip", std::string(512, 'z'), 20ms);
    test::TThreadRunner runner;
    auto first = fSequence(runner);
    first->bbImportClick();
    // The first copy must be well inside its download before the second one is pressed; otherwise
    // the second could win the folder.
    ASSERT_TRUE(fWaitFor([&] { return fs::exists(fPart()) && fs::file_size(fPart()) > 0; }));

    // Another copy of the program on the same folder, whatever its runtime folder: its own
    // window, trail and opening of the lock file.
    server.pServe("/rob/other.zip", 200, fFixture("top-level-setup.zip"));
    TInstallInputs inputs;
    // The same program folder as the first copy's, which is what makes the two collide. The source
    // differs, so a download by the second copy would show up as a further request.
    inputs.programFolder = dir.folder() + "prog/";
    inputs.source = server.fUrl("/rob/other.zip");
    inputs.xAge = "Rob";
    inputs.xVer = "14016";
    inputs.access.trust.caFile = dir.write("ca.pem", test::fSharedAuthority().fCertificatePem());
    test::TRecordingInstallView otherView;
    test::TRecordingMessages otherMessages;
    std::string otherNav;
    TInstallSequence second(inputs, otherView, TInstallServices{otherMessages, internet, starter, inPlace},
                            otherNav);

    second.bbImportClick();

    EXPECT_EQ(otherMessages.texts(),
              std::vector<std::string>{"POZOR !\rV priečinku programu už prebieha iná "
                                       "inštalácia! Počkajte, kým sa skončí, a skúste to znova."});
    EXPECT_EQ(otherView.statusLines,
              std::vector<std::string>{"Prerušenie ! V priečinku programu už prebieha iná inštalácia !"});
    EXPECT_EQ(otherView.gaugeShown, 0);
    EXPECT_EQ(otherNav, "") << "no code the report server does not know";
    EXPECT_EQ(Probe::fState(second), TInstallState::Idle);
    // A refused press holds no lock. The null is passed on to fWorkFolderCloseRemove below, which
    // then answers kFolderMissing and leaves the other copy's files alone.
    EXPECT_EQ(second.fInstallLock(), nullptr);
    EXPECT_EQ(Probe::fState(*first), TInstallState::Downloading);
    EXPECT_TRUE(fs::exists(fPart())) << "the first copy's download was not touched";
    EXPECT_EQ(server.fRequests().size(), 1u);
    // Its window closes: the first copy's folder stays too.
    EXPECT_EQ(fWorkFolderCloseRemove(inputs.programFolder, second.fInstallLock(), otherMessages),
              kFolderMissing);
    EXPECT_TRUE(fs::exists(fPart()));

    // Once the first copy's window has closed and gone, the other copy installs.
    first->pCancel();
    // The order matters: pCancel ends the writing first, then the folder is removed under the
    // first copy's lock, and only then is the sequence that owns the lock destroyed.
    EXPECT_EQ(fWorkFolderCloseRemove(inputs.programFolder, first->fInstallLock(), messages), kFolderRemoved);
    first.reset();
    second.bbImportClick();
    EXPECT_EQ(otherNav, "i");
    EXPECT_EQ(otherView.closed, 1);
}

TEST_F(InstallSequenceTest, ClosingWhileTheSetupRunsLeavesTheWorkFolderAndSaysSo) {
    // The setup runs until the test lets it end, or until its folder is gone.
    server.pServe("/rob/pkg.zip", 200,
                  test::fZipArchive(
                      {test::fZipFile("setup.exe",
                                      "#!/bin/sh\nd=$(dirname \"$0\")\n"
                                      "while [ -d \"$d\" ] && [ ! -e \"$d/../stop\" ]; do sleep 0.05; done\n",
                                      0755)}));
    // This test starts a real process: the shell script packed above as setup.exe, stored with
    // mode 0755 so that it can be executed.
    TSpawnStarter programs("");
    test::TThreadRunner runner;
    auto sequence = fSequence(runner, "/rob/pkg.zip", &programs);
    sequence->bbImportClick();
    // Up to 400 rounds of 50 ms, about 20 seconds, for download, unpacking and start. The result
    // of fSettle is ignored, since the loop goes by the state alone.
    for (int i = 0; i < 400 && Probe::fState(*sequence) != TInstallState::Running; ++i)
        runner.fSettle(50ms);
    ASSERT_EQ(Probe::fState(*sequence), TInstallState::Running);

    const auto cancelled = std::chrono::steady_clock::now();
    sequence->pCancel();

    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, test::kCancelBound);
    // Closing does not end a setup that already runs. The state is SetupRunsOn instead of
    // Cancelled, and the work folder stays because the setup is running from it.
    EXPECT_EQ(Probe::fState(*sequence), TInstallState::SetupRunsOn);
    EXPECT_EQ(view.statusLines.back(), "  Inštalácia ešte beží, dočasný adresár zostáva ...");
    EXPECT_EQ(view.closed, 0) << "the window is closing already";
    EXPECT_TRUE(fs::exists(fWork() + "/setup.exe"));
    EXPECT_EQ(Nav, "i");

    // The window is gone, its setup is not: no other copy may take the folder until the setup ends.
    sequence.reset();
    std::unique_ptr<TInstallLock> other;
    std::string error;
    // The sequence object is already destroyed, yet the lock is still Busy: it is held for as long
    // as the setup process lives, not for as long as the window does.
    EXPECT_EQ(TInstallLock::fTryTake(dir.folder() + "prog/", other, error), TInstallLockOutcome::Busy)
        << error;
    // The script looks for ../stop as seen from its own folder, prog/TEMP/TEMP-QEL, so this file
    // ends its loop.
    dir.write("prog/TEMP/stop", "");
    bool taken = false;
    // The script notices the file after its current 0.05 second sleep and the lock is released
    // some time later, so taking it is retried for up to about 5 seconds.
    for (int i = 0; i < 100 && !taken; ++i) {
        taken = TInstallLock::fTryTake(dir.folder() + "prog/", other, error) == TInstallLockOutcome::Taken;
        if (!taken) std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(taken) << "the setup has ended: " << error;
}

TEST_F(InstallSequenceTest, GaugeEndsAtTheFullSizeWhenProgressCrossesThreads) {
    // A fixed seed gives the same body in each run, so a failure can be repeated.
    std::mt19937 random(14016);
    // 3 << 20 is 3,145,728 bytes, which is also the value both halves of the last gauge entry must
    // reach.
    std::string body(3 << 20, '\0');
    for (char& byte : body)
        byte = static_cast<char>(random());
    server.pServe("/rob/pkg.zip", 200, body);
    test::TThreadRunner runner;
    auto sequence = fSequence(runner);

    sequence->bbImportClick();
    ASSERT_TRUE(runner.fSettle());

    EXPECT_EQ(Nav, "e33") << "random bytes are no archive";
    ASSERT_GE(view.gauge.size(), 2u);
    const int size = static_cast<int>(body.size());
    EXPECT_EQ(view.gauge.back(), std::make_pair(size, size));
    // Starts at 2, so the first comparison is between entries 1 and 2; the step from entry 0 to
    // entry 1 is not checked.
    for (std::size_t i = 2; i < view.gauge.size(); ++i)
        EXPECT_GE(view.gauge[i].first, view.gauge[i - 1].first) << "the gauge never moves back";
}

} // namespace
} // namespace qel
