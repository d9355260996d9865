#pragma once
// A Slovak locale in the single-byte ISO-8859-2, compiled into a folder of the test's own, so a run
// under it needs no locale installed on the system.
#include <filesystem>
#include <string>
#include <vector>

namespace qel::test {

// Compiles the locale into folder (localedef, with the sources of Debian's "locales") and returns
// the environment entries that select it. Throws std::runtime_error, with localedef's complaint,
// when it cannot be made.
std::vector<std::string> fSingleByteLocale(const std::filesystem::path& folder);

} // namespace qel::test
