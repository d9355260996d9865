#include "platform/gui/DisplayProbe.h"

#ifndef _WIN32
#include <QGuiApplication>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace qel {

#ifdef _WIN32

bool fDisplayOpens(int, char*[], std::chrono::milliseconds) {
    return true; // the desktop is always there
}

#else

namespace {

[[noreturn]] void pProbeInChild(int argc, char* argv[]) {
    // Qt's complaints about an unreachable display are this probe's business, not the user's.
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
    }
    // The probe must not register itself with the session manager as a second client.
    unsetenv("SESSION_MANAGER");
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    int count = argc;
    QGuiApplication probe(count, args.data());
    // Leave without destructors or exit handlers: they belong to the parent's copy of the state.
    _exit(0);
}

} // namespace

bool fDisplayOpens(int argc, char* argv[], std::chrono::milliseconds limit) {
    const pid_t child = fork();
    if (child < 0) return false; // without a probe, a window could end the process
    if (child == 0) pProbeInChild(argc, argv);

    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A display that does not answer within the limit is as good as none.
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return false;
}

#endif

} // namespace qel
