/*
 * Tries a fixed list of relative places below the work folder, in order, and returns the first
 * that resolves to a regular file.
 */
#include "install/SetupSearch.h"

#include "common/CaseFold.h"
#include "platform/SuitePath.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace qel {

std::string fSetupFind(const std::string& workFolder, const std::string& age, const std::string& ver) {
    std::vector<std::string> places = {"setup.exe", age + "-A" + ver + "/setup.exe",
                                       age + "-I" + ver + "/setup.exe"};
    if (fSameIgnoringCase(age, "Rob")) {
        places.push_back("OBY-A" + ver + "/setup.exe");
        places.push_back("OBY-I" + ver + "/setup.exe");
    }
    TSuitePathResolver resolver(workFolder);
    for (const std::string& place : places) {
        const std::string path = resolver.fPath(place);
        // With the error code a place that is missing or cannot be examined does not throw; it
        // counts as not found and the search goes on.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

} // namespace qel
