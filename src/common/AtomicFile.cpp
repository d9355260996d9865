#include "common/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

namespace {

enum class TTargetState { missing, writable, unwritable };

// A rename needs only the folder's write right, so it would replace a file the user made read-only.
// Opening the target for writing (without truncating it) asks the file itself, with the effective
// user's rights, ACLs, read-only mounts and immutable files included.
TTargetState fTargetState(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? TTargetState::missing : TTargetState::unwritable;
    ::close(fd);
    return TTargetState::writable;
}

} // namespace

void pWriteFileAtomic(const std::string& path, std::string_view content) {
    const auto fail = [&path]() { return std::runtime_error("Unable to write to " + path); };
    if (fTargetState(path) == TTargetState::unwritable) throw fail();
    std::string tmp = path + ".XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) throw fail();
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // mkstemp creates 0600; table and settings files are ordinary user files.
    ok = ok && ::fchmod(fd, 0644) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        throw fail();
    }
}

} // namespace qel
