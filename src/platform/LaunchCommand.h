#pragma once
// How a program file is started on this system: a Windows executable through wine when wine is
// installed, any other file directly.
#include <string>
#include <vector>

namespace qel {

// True when the file begins with the DOS header of a PE image whose offset leads to "PE\0\0".
bool fIsPeFile(const std::string& path);

// The first executable file called name in the folders of pathList (the form of PATH: folders
// separated by ":"); empty entries are skipped, so the current folder is never searched. Empty when
// none is found.
std::string fFindOnPath(const std::string& name, const std::string& pathList);

// The argument list that starts path: {wine, path} for a PE file when wine is not empty, else {path};
// parameters, when not empty, follows as one more argument.
std::vector<std::string> fLaunchCommand(const std::string& path, const std::string& parameters,
                                        const std::string& wine);

} // namespace qel
