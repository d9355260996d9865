/*
 * Starts Xvfb as a child process and learns its display number through a pipe. The constructor
 * forks, the child hands the pipe's write end to the server, and the parent reads characters up to
 * a line end before it sets the name. pStop ends and reaps the child; the destructor calls it too,
 * and a second call does nothing.
 */
#include "support/VirtualDisplay.h"

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qel::test {

TVirtualDisplay::TVirtualDisplay() {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // -displayfd: the server picks a free number and writes it once it accepts connections.
        const int keep = dup(ready[1]); // without close-on-exec
        const std::string fd = std::to_string(keep);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "800x600x24",
               static_cast<char*>(nullptr));
        // Reached when execlp fails; _exit skips the exit handlers and stream buffers copied from
        // the parent.
        _exit(127);
    }
    // With the parent's write end closed, a child that dies gives end of file at once instead of a
    // wait for the timeout.
    close(ready[1]);
    std::string number;
    pollfd waiting{ready[0], POLLIN, 0};
    // The 20 seconds apply to each wait for a byte, not to the whole number.
    while (poll(&waiting, 1, 20000) > 0) {
        char c;
        const ssize_t got = read(ready[0], &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || c == '\n') break;
        number += c;
    }
    close(ready[0]);
    if (number.empty()) {
        pStop();
        throw std::runtime_error("Xvfb did not start");
    }
    name_ = ":" + number;
}

TVirtualDisplay::~TVirtualDisplay() {
    pStop();
}

void TVirtualDisplay::pStop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

} // namespace qel::test
