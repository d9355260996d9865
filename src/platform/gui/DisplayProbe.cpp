#include "platform/gui/DisplayProbe.h"

#ifndef _WIN32
#include "platform/DisplayConnect.h"
#include "platform/QtPlatformChoice.h"

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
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

bool fQtStartsInChild(int argc, char* argv[], std::chrono::milliseconds limit) {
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

// Qt's Wayland plugin is a package of its own: without it Qt passes over "wayland" to the next
// platform, and so must we.
bool fWaylandPluginPresent() {
    QStringList folders = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    for (const QString& folder : folders)
        if (!QDir(folder).entryList({QStringLiteral("*qwayland*")}, QDir::Files).isEmpty()) return true;
    return false;
}

} // namespace

bool fDisplayOpens(int argc, char* argv[], std::chrono::milliseconds limit) {
    const std::vector<std::string> arguments(argv, argv + argc);
    for (const std::string& platform : fQtPlatformCandidates(arguments, fPlatformEnvironment())) {
        if (platform == "offscreen" || platform == "minimal") return true; // no display to reach
        if (platform == "xcb") {
            if (fXDisplayConnects()) return true;
        } else if (platform.rfind("wayland", 0) == 0) {
            if (fWaylandPluginPresent() && fWaylandDisplayConnects()) return true;
        } else {
            // Nothing to ask but Qt itself; the child goes through Qt's whole list.
            return fQtStartsInChild(argc, argv, limit);
        }
    }
    return false;
}

#endif

} // namespace qel
