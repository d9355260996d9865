#pragma once
// The place a package entry takes below the extraction folder. Packages come from a system where
// both "/" and "\" separate folders and a drive letter makes a path absolute, so both are read so.
#include <optional>
#include <string>
#include <string_view>

namespace qel {

struct TZipEntryPath {
    // Components joined by "/", without empty or "." components and with ".." resolved; empty
    // when the entry names the extraction folder itself.
    std::string relative;
    // The name ends with a separator: a folder entry.
    bool folder = false;
};

// Nothing when the name is absolute (a leading separator or a drive letter) or climbs above the
// extraction folder with "..": such an entry would write outside it.
std::optional<TZipEntryPath> fZipEntryPath(std::string_view name);

} // namespace qel
