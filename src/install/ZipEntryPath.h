#pragma once
// The place a package entry takes below the extraction folder. Packages come from a system where
// both "/" and "\" separate folders, a drive letter makes a path absolute and letter case does not
// tell names apart, so all three are read so.
#include <map>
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

// True when the UTF-8 name holds a control character (C0, DEL or C1): no file system of the
// suite's takes one, and a line break in a name would forge lines wherever the name is shown.
bool fHasControlCharacter(std::string_view name);

// The name with every control character replaced by "?", fit to be shown.
std::string fControlsShown(std::string_view name);

// The places of one archive as a file system that ignores letter case sees them: the first
// spelling of a folder or file name is the one that exists, and every later name that differs from
// it only by letter case lands there ("A/x" and "a/y" in one folder, "SETUP.EXE" over "setup.exe").
class TCaseInsensitivePlaces {
  public:
    // relative as fZipEntryPath gives it; returns it with every component spelled as its first
    // occurrence in this archive.
    std::string fPlace(const std::string& relative);

  private:
    // Case-folded path of every folder and file met so far -> its spelling.
    std::map<std::u32string, std::string> spelled_;
};

} // namespace qel
