/*
 * Runs small shell scripts through the starter and checks what they leave behind in files beside
 * them, since the scripts' own view of arguments, descriptors and session is what matters. A test
 * starts a script, gets a program object or an error text, and then waits on that object, on a
 * second thread where the wait might block or is to be cancelled. The wait covers children the
 * script leaves running, and cancelling it gives up the wait without ending the program. The last
 * test covers the layer above, which turns a missing file or a failed start into a message for the
 * user.
 */
#include "platform/SpawnStarter.h"
#include "support/CancelBound.h"
#include "support/FakePlatform.h"
#include "support/RecordingMessages.h"
#include "support/SetupRunAndWait.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace qel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Writes an executable shell script; its first line after the interpreter is `body`.
std::string fScript(const test::TTempDir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir.write(name, "#!/bin/sh\n" + body + "\n");
    // Replaces the mode with read, write and execute for the owner; without the execute bit the
    // start fails with "Permission denied", as StartFailuresSayWhy shows.
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// Records its argument count and arguments in the file "args" beside it, then fails.
const std::string kRecordArgs = "printf '%s|' \"$#\" \"$@\" > \"$(dirname \"$0\")/args\"; exit 3";

TEST(SpawnStarter, RunsAFileDirectlyWithItsOneParameter) {
    test::TTempDir dir;
    const std::string script = fScript(dir, "setup", kRecordArgs);
    // The old text proves that a successful start empties the error.
    std::string error = "stale";
    // The starter is a temporary that is gone after this statement, so the program object has to
    // work without it.
    auto program = TSpawnStarter("").fStart(script, "/S x", error);
    ASSERT_TRUE(program) << error;
    EXPECT_EQ(error, "");
    // Its exit code 3 does not matter: it ran and ended.
    EXPECT_TRUE(program->fWait());
    // The shell's printf repeats its format for each argument: the count 1 comes first, then "/S
    // x" as a single argument, not split at the blank.
    EXPECT_EQ(dir.read("args"), "1|/S x|");
    EXPECT_TRUE(program->fWait()) << "a later wait knows it has ended";
}

TEST(SpawnStarter, RunsAPeFileThroughWineFromThePath) {
    test::TTempDir dir;
    fScript(dir, "bin/wine", kRecordArgs);
    const std::string pe = test::fFixturePath("pe/complete.exe");
    std::string error;
    // No folder "empty" is created, so the search has to go on to the second entry to find wine.
    // The empty parameter is not passed on: the count is 1, and that one argument is the file.
    auto program = TSpawnStarter(dir.folder() + "empty:" + dir.folder() + "bin").fStart(pe, "", error);
    ASSERT_TRUE(program) << error;
    EXPECT_TRUE(program->fWait());
    EXPECT_EQ(dir.read("bin/args"), "1|" + pe + "|");
}

TEST(SpawnStarter, StartFailuresSayWhy) {
    test::TTempDir dir;
    const std::string plain = dir.write("setup", "#!/bin/sh\nexit 0\n");
    // Readable but not executable, so the start itself is refused although the content is a valid
    // script.
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    struct {
        std::string path;
        std::string reason;
    } const cases[] = {
        {test::fFixturePath("pe/complete.exe"), "Exec format error"}, // no wine on the path
        {plain, "Permission denied"},
        {dir.folder() + "missing", "No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The search path is a folder that holds no wine, so the Windows file is left to the
        // system, which cannot run it.
        EXPECT_FALSE(TSpawnStarter(dir.folder()).fStart(c.path, "", error)) << c.path;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(SpawnStarter, KeepsTheProgramsDescriptorsToItself) {
    test::TTempDir dir;
    // F_DUPFD returns the lowest free descriptor from 50 up and leaves its close-on-exec flag
    // clear, so a plain fork and exec would pass it on. If the open fails, fcntl returns -1 and
    // the assertion below stops the test.
    const int inheritable = fcntl(open("/dev/null", O_RDONLY), F_DUPFD, 50);
    ASSERT_GE(inheritable, 50);
    const std::string script =
        fScript(dir, "setup",
                "if [ -e /proc/$$/fd/$1 ]; then echo open; else echo closed; fi > \"$(dirname \"$0\")/fd\"");
    std::string error;
    // The descriptor's number travels as the parameter, and the script looks it up among its own
    // open descriptors in /proc.
    auto program = TSpawnStarter("").fStart(script, std::to_string(inheritable), error);
    ASSERT_TRUE(program) << error;
    EXPECT_TRUE(program->fWait());
    close(inheritable);
    EXPECT_EQ(dir.read("fd"), "closed\n");
}

// Our standard input is an open pipe that nobody writes to, as when the program was started from a
// terminal's pipeline; restored on every path.
class TInputFromAnOpenPipe {
  public:
    // After the dup2 the separate read end is closed, so standard input is this process's reading
    // end of the pipe. If the pipe cannot be made, both members stay -1, fReady() says so and the
    // destructor changes nothing.
    TInputFromAnOpenPipe() {
        int ends[2];
        if (pipe(ends) != 0) return;
        saved_ = dup(STDIN_FILENO);
        dup2(ends[0], STDIN_FILENO);
        close(ends[0]);
        writeEnd_ = ends[1];
    }
    // The writing end goes first, so that anyone still reading the pipe gets its end; then the
    // saved input is put back.
    ~TInputFromAnOpenPipe() {
        pWriterClose();
        if (saved_ >= 0) {
            dup2(saved_, STDIN_FILENO);
            close(saved_);
        }
    }
    // A copy would close the same descriptors and restore the input a second time.
    TInputFromAnOpenPipe(const TInputFromAnOpenPipe&) = delete;
    TInputFromAnOpenPipe& operator=(const TInputFromAnOpenPipe&) = delete;

    bool fReady() const { return writeEnd_ >= 0; }
    // A reader of the pipe then gets its end.
    void pWriterClose() {
        if (writeEnd_ >= 0) close(writeEnd_);
        // Makes a second call harmless: the test closes the writer itself and the destructor calls
        // this again.
        writeEnd_ = -1;
    }

  private:
    int saved_ = -1;
    int writeEnd_ = -1;
};

TEST(SpawnStarter, ReadsNothingOfOurInputAndLeadsASessionOfItsOwn) {
    test::TTempDir dir;
    TInputFromAnOpenPipe input;
    ASSERT_TRUE(input.fReady());
    // Fields 5 and 6 of /proc/<pid>/stat are the process group and the session.
    const std::string script =
        fScript(dir, "setup",
                "d=$(dirname \"$0\"); read answer; echo \"read:$answer\" > \"$d/in\"; "
                "echo $$ $$ > \"$d/pid\"; cut -d' ' -f5,6 /proc/$$/stat > \"$d/group\"");
    std::string error;
    auto program = TSpawnStarter("").fStart(script, "", error);
    ASSERT_TRUE(program) << error;
    // Waiting on another thread lets the test give up after 10 seconds instead of hanging with the
    // setup.
    auto waited = std::async(std::launch::async, [&program] { return program->fWait(); });
    const bool ended = waited.wait_for(10s) == std::future_status::ready;
    // This has to come before the assertion: the destructor of a future from std::async blocks
    // until its thread is done, so a failed assertion would otherwise leave the test hanging.
    input.pWriterClose(); // a setup stuck on our input ends now, and so does the wait
    ASSERT_TRUE(ended) << "the setup waited for our standard input";
    EXPECT_TRUE(waited.get());
    // At the end of its input, "read" leaves the variable empty, so only the prefix is written.
    EXPECT_EQ(dir.read("in"), "read:\n");
    // The script writes its process id twice, for example "812 812". The two fields of its stat
    // line read the same only when it leads both its group and its session.
    EXPECT_EQ(dir.read("group"), dir.read("pid")) << "the setup leads a group and a session of its own";
}

TEST(SpawnStarter, WaitsForTheChildItHandsOverTo) {
    test::TTempDir dir;
    // The setup starts its child and ends; the child works on for a second.
    const std::string script =
        fScript(dir, "setup",
                "d=$(dirname \"$0\"); (sleep 1; echo done > \"$d/child\") & echo handed > \"$d/setup\"");
    std::string error;
    auto program = TSpawnStarter("").fStart(script, "", error);
    ASSERT_TRUE(program) << error;
    // Waits at most 400 times 5 ms, about 2 seconds, for the setup's last command. The child
    // sleeps for a second first, so it should still be at work when fRunning() is asked.
    for (int i = 0; i < 400 && !dir.exists("setup"); ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(program->fRunning()) << "the child runs";

    EXPECT_TRUE(program->fWait());

    EXPECT_EQ(dir.read("child"), "done\n") << "the wait ended before the child";
    EXPECT_FALSE(program->fRunning());
}

TEST(SpawnStarter, AWaitOnAnotherThreadCanBeCancelledAtOnce) {
    // Each runs until the test lets it end, or until its folder is gone: the setup itself, or the
    // child it handed over to.
    const std::string loop = "while [ -d \"$d\" ] && [ ! -e \"$d/stop\" ]; do sleep 0.05; done";
    // The first body keeps the setup itself running. The second puts the loop in the background
    // and exits at once, so the wait depends on the child alone.
    for (const std::string& body : {loop, "(" + loop + ") & exit 0"}) {
        SCOPED_TRACE(body);
        test::TTempDir dir;
        const std::string script = fScript(dir, "setup", "d=$(dirname \"$0\"); " + body);
        std::string error;
        auto program = TSpawnStarter("").fStart(script, "", error);
        ASSERT_TRUE(program) << error;
        auto waited = std::async(std::launch::async, [&program] { return program->fWait(); });
        // A timeout is the expected result here: it shows that the wait is really blocking before
        // it is cancelled.
        EXPECT_EQ(waited.wait_for(300ms), std::future_status::timeout)
            << "the wait ended while the program ran";
        const auto cancelled = std::chrono::steady_clock::now();
        program->pCancel();
        // The 5 seconds only limit how long the test waits for the result; the actual demand on
        // speed is kCancelBound in the next check, measured from just before the cancel.
        ASSERT_EQ(waited.wait_for(5s), std::future_status::ready);
        EXPECT_LT(std::chrono::steady_clock::now() - cancelled, test::kCancelBound);
        // False tells a wait that was given up from one that saw the program end.
        EXPECT_FALSE(waited.get());
        EXPECT_FALSE(program->fWait()) << "a wait after the cancel returns at once";
        EXPECT_TRUE(program->fRunning()) << "the program runs on";
        // Written before the program object is released, so the loop sees the file at its next
        // look, within about 0.05 seconds, and ends.
        dir.write("stop", "");
        program.reset(); // the program ends on its own and is reaped after the wait was given up
    }
}

TEST(RunAndWait, ReportsAMissingFileAndAFailedStart) {
    test::TTempDir dir;
    const std::string setup = fScript(dir, "setup", "exit 0");
    {
        test::TRecordingMessages messages;
        test::TFakeProgramStarter starter;
        EXPECT_EQ(test::fRunAndWait(starter, messages, dir.folder() + "gone.exe", ""), kRunNotFound);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].kind, TMsgKind::Information);
        EXPECT_EQ(messages.messages[0].text, "Súbor " + dir.folder() + "gone.exe neexistuje !");
        EXPECT_TRUE(starter.paths.empty()) << "nothing is started for a missing file";
    }
    {
        test::TRecordingMessages messages;
        test::TFakeProgramStarter starter; // start fails
        // The file exists, so the check for a missing file passes and the failure comes from the
        // starter. Its reason is returned in the result, while the user sees only the general
        // text.
        const TRunStart start = fRunStart(starter, messages, setup, "");
        EXPECT_EQ(start.code, kRunStartFailed);
        EXPECT_EQ(start.error, starter.failure);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].kind, TMsgKind::Error);
        EXPECT_EQ(messages.messages[0].text, "Chyba pri spustení programu!");
    }
    {
        test::TRecordingMessages messages;
        TSpawnStarter starter("");
        EXPECT_EQ(test::fRunAndWait(starter, messages, setup, ""), kRunEnded);
        EXPECT_TRUE(messages.messages.empty());
    }
}

} // namespace
} // namespace qel
