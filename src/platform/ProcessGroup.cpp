#include "platform/ProcessGroup.h"

#include <cerrno>
#include <fstream>

#include <signal.h>

namespace qel {

bool fProcessGroupRuns(int group) {
    if (group <= 0) return false;
    // Signal 0 only asks; a group of another user answers EPERM, which still means it runs.
    return ::kill(-group, 0) == 0 || errno == EPERM;
}

std::string fBootId() {
    std::ifstream file("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(file, id);
    return id;
}

} // namespace qel
