/*
 * Runs localedef and returns the variables that select its result for a child process.
 */
#include "support/SingleByteLocale.h"

#include "support/ProgramRun.h"

#include <stdexcept>

namespace qel::test {

std::vector<std::string> fSingleByteLocale(const std::filesystem::path& folder) {
    const std::string name = "sk_SK.ISO-8859-2";
    const TRunResult made =
        fRunProgram("/usr/bin/localedef", {"-i", "sk_SK", "-f", "ISO-8859-2", (folder / name).string()},
                    fTestEnvironment({}), folder);
    if (made.exitCode != 0 || !std::filesystem::exists(folder / name / "LC_CTYPE"))
        throw std::runtime_error("cannot make the locale " + name +
                                 " (package locales missing?): " + made.stderrText);
    // LOCPATH names the parent folder, because the C library looks there for a subfolder with the
    // locale's name.
    return {"LOCPATH=" + folder.string(), "LC_ALL=" + name};
}

} // namespace qel::test
