/*
 * Runs a test body in a forked child that has given up root and passes the result back as the
 * child's exit status.
 */
#include "support/OtherUser.h"

#include <filesystem>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qel::test {

namespace {

constexpr uid_t kNobody = 65534;

bool fIsRoot() {
    return ::geteuid() == 0;
}

} // namespace

int fRunAsUnprivileged(const std::function<int()>& body) {
    if (!fIsRoot()) return body();
    const pid_t child = ::fork();
    if (child < 0) return 127;
    if (child == 0) {
        // Groups go first: once setuid has dropped root, the other two calls would be refused.
        // _exit skips the exit handlers inherited from the parent.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 127;
    return WEXITSTATUS(status);
}

void pOpenFolderToUnprivileged(const std::string& folder) {
    if (fIsRoot()) std::filesystem::permissions(folder, std::filesystem::perms::all);
}

} // namespace qel::test
