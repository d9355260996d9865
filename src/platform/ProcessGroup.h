#pragma once
// Whether a process group still runs, asked by its number, within the boot in which it was noted.
#include <string>

namespace qel {

// True while a process group of that number has a process on this machine, whoever owns it.
// False for 0 and negative numbers.
bool fProcessGroupRuns(int group);

// The identity of the system's current boot; empty where the system does not say. A process
// number noted in a file that outlives a restart means nothing in the next boot.
std::string fBootId();

} // namespace qel
