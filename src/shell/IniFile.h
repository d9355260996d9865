#pragma once
// INI settings read and written one value at a time. Sections and keys match without regard to
// letter case; blanks around a value and one pair of enclosing quotes are removed; values are cut
// at 2047 characters. Writes keep every other line of the file and replace it atomically.
#include <string>

namespace qel {

// value is cleared first; a missing file, section or key leaves it empty.
void pIniReadString(const std::string& path, const std::string& section, const std::string& key,
                    std::string& value);

// Creates the file, the section and the key as needed. A failed write raises
// std::runtime_error("Unable to write to " + path).
void fIniWriteString(const std::string& path, const std::string& section, const std::string& key,
                     const std::string& value);

} // namespace qel
