#include "platform/SpawnStarter.h"

#include "platform/LaunchCommand.h"
#include "platform/WinePrefix.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qel {

namespace {

// Where the kernel cannot hand out a descriptor for the process, its end is polled this often.
constexpr int kPollMs = 20;
// Processes left in the group once its leader has ended are looked for this often: the kernel
// tells no descriptor about a group's end.
constexpr int kGroupPollMs = 50;

// A descriptor that becomes readable when the process ends; -1 where the kernel has none. Called
// through syscall: the C library's own declaration lacks C linkage in Debian 12.
int fPidFd(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// Whether a process of the group still exists. EPERM: one exists that we may not signal (a
// set-user-ID helper of the setup, say); it still runs in the folder.
bool fGroupAlive(pid_t group) {
    return kill(-group, 0) == 0 || errno == EPERM;
}

// The started program leads a session and process group of its own, which every process it starts
// joins unless it leaves on purpose; the program has finished when the whole group has ended.
class TSpawnedProgram final : public TStartedProgram {
  public:
    TSpawnedProgram(pid_t pid, int cancelFd) : pid_(pid), pidFd_(fPidFd(pid)), cancelFd_(cancelFd) {}

    ~TSpawnedProgram() override {
        if (pidFd_ >= 0) close(pidFd_);
        close(cancelFd_);
        if (!fReaped()) {
            // The program outlives the wait: reap it when it ends, so it never lingers as a zombie.
            std::thread([pid = pid_] {
                while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        }
    }

    TSpawnedProgram(const TSpawnedProgram&) = delete;
    TSpawnedProgram& operator=(const TSpawnedProgram&) = delete;

    bool fWait() override { return fLeaderWait() && fGroupWait(); }

    void pCancel() override {
        const eventfd_t one = 1;
        (void)!write(cancelFd_, &one, sizeof one);
    }

    // The leader is reaped first where it has ended: as a zombie it would still count as running.
    bool fRunning() override {
        fReaped();
        return fGroupAlive(pid_);
    }

  private:
    bool fLeaderWait() {
        pollfd watched[2] = {{cancelFd_, POLLIN, 0}, {pidFd_, POLLIN, 0}};
        const nfds_t count = pidFd_ >= 0 ? 2 : 1;
        while (!fReaped()) {
            watched[0].revents = watched[1].revents = 0;
            const int ready = poll(watched, count, pidFd_ >= 0 ? -1 : kPollMs);
            if (ready < 0 && errno != EINTR) return false;
            if (watched[0].revents != 0) return false;
        }
        return true;
    }

    // Children the program left behind, once it has been reaped (its group id stays reserved while
    // any of them lives, so no other process can take it meanwhile).
    bool fGroupWait() {
        pollfd cancel{cancelFd_, POLLIN, 0};
        while (fGroupAlive(pid_)) {
            cancel.revents = 0;
            const int ready = poll(&cancel, 1, kGroupPollMs);
            if (ready < 0 && errno != EINTR) return false;
            if (cancel.revents != 0) return false;
        }
        return true;
    }

    int fProcessGroup() const override { return pid_; }

    // From the waiting thread and from fRunning: whichever reaps first, the other sees ECHILD.
    bool fReaped() {
        if (reaped_) return true;
        const pid_t got = waitpid(pid_, nullptr, WNOHANG);
        // ECHILD: someone else reaped it (a SIGCHLD set to be ignored does that); it has ended.
        if (got == pid_ || (got < 0 && errno == ECHILD)) reaped_ = true;
        return reaped_;
    }

    const pid_t pid_; // also the id of its process group
    const int pidFd_; // -1 where pidfd_open is not available
    const int cancelFd_;
    std::atomic<bool> reaped_{false};
};

// The attributes and file actions of one spawn, released on every path.
struct TSpawnSetup {
    TSpawnSetup() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
        // The program starts with no signal blocked, whichever thread starts it.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        // A session, and so a process group, of its own: the group's end is the end of everything
        // it started. Without a controlling terminal it is never stopped for touching ours (a
        // background group that sets the modes of the terminal it writes to gets SIGTTOU, and a
        // stopped setup would be waited for without end), and our terminal's signals miss it.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
        // Nothing to read: a setup that asks on standard input gets its end at once instead of
        // waiting unseen for a terminal or pipe we were started from.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // Our sockets, locks and pipes are not the started program's business.
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    }
    ~TSpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    TSpawnSetup(const TSpawnSetup&) = delete;
    TSpawnSetup& operator=(const TSpawnSetup&) = delete;

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
};

// This process's environment, for a Windows program with the prefix of the suite it lies in: a
// setup run in another prefix (the user's default one, say) would install into a drive C the
// suite never reads.
std::vector<std::string> fEnvironmentFor(const std::string& path, bool throughWine) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back(*entry);
    if (!throughWine) return environment;
    const std::string prefix = fWinePrefixOf(path);
    return prefix.empty() ? environment : fWithWinePrefix(environment, prefix);
}

// The null-ended list posix_spawn takes; valid while strings stays as it is.
std::vector<char*> fPointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

TSpawnStarter::TSpawnStarter() {
    if (const char* path = std::getenv("PATH")) pathList_ = path;
}

std::unique_ptr<TStartedProgram> TSpawnStarter::fStart(const std::string& path, const std::string& parameters,
                                                       std::string& error) {
    error.clear();
    std::vector<std::string> command = fLaunchCommand(path, parameters, fFindOnPath("wine", pathList_));
    std::vector<char*> argv = fPointers(command);
    std::vector<std::string> environment = fEnvironmentFor(path, command.front() != path);
    std::vector<char*> envp = fPointers(environment);

    const int cancelFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (cancelFd < 0) {
        error = std::string("Cannot prepare the wait for ") + path + ": " + std::strerror(errno);
        return nullptr;
    }
    TSpawnSetup setup;
    pid_t pid = -1;
    const int failed =
        posix_spawn(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), envp.data());
    if (failed != 0) {
        close(cancelFd);
        error = "Cannot start " + command[0] + ": " + std::strerror(failed);
        return nullptr;
    }
    return std::make_unique<TSpawnedProgram>(pid, cancelFd);
}

} // namespace qel
