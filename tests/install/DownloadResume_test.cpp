// A package download that broke off continues on the next press: only the rest is asked for, and
// only when the server still has the very file; the part outlives a closed window and a killed
// program and goes once the package is whole, or after a week at start-up.
#include "install/InstallSequence.h"
#include "install/WorkFolder.h"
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

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qel {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A package whose setup is setupBytes long and made of seed: two seeds, two packages that no
// splice of one onto the other unpacks.
std::string fSeededPackage(char seed, std::size_t setupBytes = 64 << 10) {
    std::string data(setupBytes, '\0');
    // Byte 0 is 143 for seed 'a' and 126 for 'b': one step of the seed moves every byte by 7919,
    // which is 239 modulo 256, so the two setups differ at each position. The term i / 251 shifts
    // the pattern as it goes on, so it does not simply repeat every 256 bytes.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 131 + static_cast<std::size_t>(seed) * 7919 + i / 251) & 0xFF);
    return test::fZipArchive({test::fZipFile("setup.exe", data)});
}

// Polls for at least 10 seconds, 2000 sleeps of 5 ms. The condition is asked once more on return,
// so a change during the last sleep still counts; it should therefore be one that stays true once
// it is.
bool fWaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 2000 && !condition(); ++i)
        std::this_thread::sleep_for(5ms);
    return condition();
}

// A file that does not exist yet counts as 0 bytes, so a test can poll the size of a part before
// the download has created it, without an exception.
std::uintmax_t fSize(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

std::unique_ptr<test::THttpsTestServer> fServer() {
    return std::make_unique<test::THttpsTestServer>(
        test::fSharedAuthority().fServerCertificate({"localhost"}));
}

class DownloadResumeTest : public test::TInstallSequenceFixture {
  protected:
    TInstallInputs fInputs() { return TInstallSequenceFixture::fInputs(server->fUrl("/rob/pkg.zip")); }
    // One press of the button in a fresh window, every step in place; the window's view and
    // messages start empty.
    TInstallState fPress() {
        view = {};
        messages.messages.clear();
        // Nav, the starter and the files on disk carry over from one press to the next; a test
        // that expects an exact trail after a second press clears Nav first.
        TInstallSequence sequence(fInputs(), view, {messages, internet, starter, inPlace}, Nav);
        sequence.bbImportClick();
        return test::TInstallSequenceProbe::fState(sequence);
    }
    std::string fRecord() const { return fPart() + ".resume"; }
    std::string fSetup() const { return fWork() + "/setup.exe"; }
    // The request of the given number as it arrived.
    test::TRecordedRequest fRequest(std::size_t number) const {
        const auto requests = server->fRequests();
        return number < requests.size() ? requests[number] : test::TRecordedRequest{};
    }

    std::unique_ptr<test::THttpsTestServer> server = fServer();
};

TEST_F(DownloadResumeTest, ACutDownloadContinuesWithTheRestAndRunsTheSetup) {
    const std::string package = fSeededPackage('a');
    const std::int64_t half = static_cast<std::int64_t>(package.size() / 2);
    const auto file = server->pServeRanged("/rob/pkg.zip", package, "\"v1\"");
    file->pCutNextAt(half);

    EXPECT_EQ(fPress(), TInstallState::Idle);
    EXPECT_EQ(Nav, "e22");
    EXPECT_EQ(fSize(fPart()), static_cast<std::uintmax_t>(half));
    EXPECT_EQ(test::fReadFile(fRecord()),
              server->fUrl("/rob/pkg.zip") + "\n\"v1\"\n" + std::to_string(package.size()) + "\n");

    EXPECT_EQ(fPress(), TInstallState::Closed);

    // Bytes are numbered from 0, so with half of them on disk the first one missing has the number
    // half. If-Range makes the server send the rest only while the file still has the validator
    // "v1"; otherwise it answers with the whole file.
    EXPECT_EQ(fRequest(1).fHeader("Range"), "bytes=" + std::to_string(half) + "-");
    EXPECT_EQ(fRequest(1).fHeader("If-Range"), "\"v1\"");
    // The starter is not emptied between presses, so one path in the list also shows that the
    // broken first press started no setup.
    EXPECT_EQ(starter.paths, std::vector<std::string>{fSetup()});
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(fs::exists(fPart())) << "gone after success";
    EXPECT_FALSE(fs::exists(fRecord()));
    // The gauge counts the kept half as arrived: it never shows less than half of the whole.
    ASSERT_GE(view.gauge.size(), 2u);
    const auto& [position, maximum] = view.gauge.back();
    EXPECT_EQ(maximum, static_cast<int>(package.size()));
    EXPECT_GE(position, maximum);
    for (std::size_t i = 1; i < view.gauge.size(); ++i)
        EXPECT_GE(view.gauge[i].first, half) << "move " << i;
}

TEST_F(DownloadResumeTest, AnotherFileOrALostRangeStartsOverFromTheFirstByte) {
    const std::string first = fSeededPackage('a');
    const std::string second = fSeededPackage('b');
    for (const bool changed : {true, false}) {
        SCOPED_TRACE(changed ? "the file changed" : "416");
        server = fServer();
        const auto file = server->pServeRanged("/rob/pkg.zip", first, "\"v1\"");
        file->pCutNextAt(static_cast<std::int64_t>(first.size() / 2));
        ASSERT_EQ(fPress(), TInstallState::Idle);
        ASSERT_TRUE(fs::exists(fRecord()));
        if (changed)
            file->pChange(second, "\"v2\"");
        else
            file->pRefuseNextRange();
        Nav.clear();

        EXPECT_EQ(fPress(), TInstallState::Closed)
            << (messages.messages.empty() ? "" : messages.messages[0].text);

        EXPECT_EQ(Nav, "i");
        EXPECT_EQ(test::fReadFile(fSetup()).size(), 64u << 10);
        const auto requests = server->fRequests();
        // A changed file takes two requests: the cut one, and one with a range that If-Range turns
        // into the whole new file. A refused range takes three, because the 416 brings no part of
        // the file and it has to be asked for again without a range.
        ASSERT_EQ(requests.size(), changed ? 2u : 3u);
        EXPECT_FALSE(requests[1].fHeader("Range").empty());
        if (!changed) {
            EXPECT_EQ(requests[2].fHeader("Range"), "") << "after a 416 the whole file";
        }
        EXPECT_FALSE(fs::exists(fPart()));
        fs::remove_all(dir.path() / "prog" / "TEMP" / "TEMP-QEL");
    }
}

TEST_F(DownloadResumeTest, APartOfAnotherAddressIsNotContinued) {
    const std::string package = fSeededPackage('a');
    server->pServeRanged("/rob/pkg.zip", package, "\"v1\"");
    // These are the true first 100 bytes, and the validator and the size in the record fit too;
    // only the address differs. Continuing would even give a good package, so the test has to look
    // at the request's Range header.
    dir.write("prog/TEMP/qel_akt.zip.part", package.substr(0, 100));
    dir.write("prog/TEMP/qel_akt.zip.part.resume",
              server->fUrl("/rob/old.zip") + "\n\"v1\"\n" + std::to_string(package.size()) + "\n");

    EXPECT_EQ(fPress(), TInstallState::Closed);

    EXPECT_EQ(fRequest(0).fHeader("Range"), "");
    EXPECT_FALSE(fs::exists(fPart()));
    EXPECT_FALSE(fs::exists(fRecord()));
}

TEST_F(DownloadResumeTest, ThePartOutlivesAClosedWindow) {
    const std::string package = fSeededPackage('a');
    const std::int64_t half = static_cast<std::int64_t>(package.size() / 2);
    const auto file = server->pServeRanged("/rob/pkg.zip", package, "\"v1\"");
    file->pCutNextAt(half, true);
    {
        // The download needs a thread of its own here: with the steps in place the click would not
        // return while the download runs, and nothing could cancel it. The runner is declared
        // before the sequence so that it outlives it.
        test::TThreadRunner runner;
        TInstallSequence sequence(fInputs(), view, {messages, internet, starter, runner}, Nav);
        sequence.bbImportClick();
        ASSERT_TRUE(fWaitFor([&] { return fSize(fPart()) == static_cast<std::uintmax_t>(half); }));
        sequence.pCancel();
    }
    EXPECT_EQ(fSize(fPart()), static_cast<std::uintmax_t>(half));
    EXPECT_TRUE(fs::exists(fRecord()));

    EXPECT_EQ(fPress(), TInstallState::Closed);
    EXPECT_EQ(fRequest(1).fHeader("Range"), "bytes=" + std::to_string(half) + "-");
    EXPECT_EQ(starter.paths, std::vector<std::string>{fSetup()});
}

TEST_F(DownloadResumeTest, ThePartOutlivesAKilledProgram) {
    const std::string package = fSeededPackage('a');
    const std::int64_t half = static_cast<std::int64_t>(package.size() / 2);
    const auto file = server->pServeRanged("/rob/pkg.zip", package, "\"v1\"");
    file->pCutNextAt(half, true);
    // The child calls the download object directly and makes no folders, so the place for its
    // package has to be there beforehand.
    fs::create_directories(dir.path() / "prog" / "TEMP" / "TEMP-QEL");
    const TInstallInputs inputs = fInputs();
    // The program's download in a process of its own, started afresh: a fork of this threaded test
    // program may hang in its child on a lock another thread held.
    const std::string job =
        "QEL_RESUME_CHILD=" + inputs.source + "\n" + inputs.programFolder + "\n" + inputs.access.trust.caFile;
    std::string self = fs::read_symlink("/proc/self/exe").string();
    // The filter has to match the suite and test name below exactly; with another name the child
    // would run no test and the wait for the part would time out.
    std::string filter = "--gtest_filter=DownloadResumeChild.DISABLED_DownloadsUntilKilled";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    // The vector holds pointers only, so job has to live until posix_spawn has returned. The child
    // reads the three lines in the order they have there: address, program folder, certificate
    // file.
    env.push_back(const_cast<char*>(job.c_str()));
    env.push_back(nullptr);
    pid_t child = -1;
    ASSERT_EQ(::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, env.data()), 0);
    // The result is kept and asserted only after waitpid, so that a failed wait does not leave the
    // child running behind the test.
    const bool arrived = fWaitFor([&] { return fSize(fPart()) == static_cast<std::uintmax_t>(half); });
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(arrived);
    // A child that had ended by itself would show a normal exit here, so this proves the kill
    // struck while the download was still going on.
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(fPress(), TInstallState::Closed);
    EXPECT_EQ(fRequest(1).fHeader("Range"), "bytes=" + std::to_string(half) + "-");
    EXPECT_EQ(starter.paths, std::vector<std::string>{fSetup()});
}

// The download of ThePartOutlivesAKilledProgram, which starts this in a process of its own and kills
// it; never run on its own.
TEST(DownloadResumeChild, DISABLED_DownloadsUntilKilled) {
    const char* job = std::getenv("QEL_RESUME_CHILD");
    ASSERT_NE(job, nullptr);
    std::istringstream lines(job);
    std::string source, programFolder;
    THttpsTrust trust;
    std::getline(lines, source);
    std::getline(lines, programFolder);
    std::getline(lines, trust.caFile);
    THttpsLimits limits;
    limits.connect = 5000ms;
    limits.lowSpeedTime = 2s;
    TSynapseDownHttp down(trust, limits, fKeptPackagePart(programFolder));
    std::string EcText, EcHint;
    down.fSynapseDownHttpProgress2(source, fInstallPackageFile(fInstallWorkFolder(programFolder)), nullptr,
                                   EcText, EcHint);
}

TEST_F(DownloadResumeTest, StartUpRemovesAPartNobodyWroteForAWeek) {
    const std::string programFolder = dir.folder() + "prog/";
    // The limit is 7 days, 168 hours: the pair of 144 hours stays and the pair of 192 hours goes.
    // Both files are written anew each round and only then dated back, since writing sets the time
    // to now.
    for (const auto age : {std::chrono::hours(24 * 6), std::chrono::hours(24 * 8)}) {
        dir.write("prog/TEMP/qel_akt.zip.part", "PK");
        dir.write("prog/TEMP/qel_akt.zip.part.resume", "https://x/y.zip\n\"v1\"\n9\n");
        for (const std::string& path : {fPart(), fRecord()})
            fs::last_write_time(path, fs::file_time_type::clock::now() - age);

        fWorkFolderLeftoversRemove(programFolder);

        const bool kept = age < std::chrono::hours(24 * 7);
        EXPECT_EQ(fs::exists(fPart()), kept) << age.count() << " h";
        EXPECT_EQ(fs::exists(fRecord()), kept) << age.count() << " h";
    }
}

} // namespace
} // namespace qel
