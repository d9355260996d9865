#pragma once
// Which Wine prefix a Windows program of the suite belongs to, and the environment that runs it
// there.
#include <string>
#include <vector>

namespace qel {

// The prefix a file lies in: the parent of the nearest folder named drive_c above path, when that
// parent holds a prefix's registry (system.reg). Empty when the file lies in no prefix.
std::string fWinePrefixOf(const std::string& path);

// environment ("NAME=value" entries) with WINEPREFIX set to prefix, replacing any value it had.
std::vector<std::string> fWithWinePrefix(const std::vector<std::string>& environment,
                                         const std::string& prefix);

} // namespace qel
