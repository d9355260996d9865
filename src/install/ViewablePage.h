#pragma once
// The local files that a link of the notes view may show in the view: the version-notes page and
// the notes error page of the program folder, and the files inside the installation work folder.
// A notes page is the maker's markup and names whatever it likes; nothing else of the disk is read
// for it: such a link leaves the window like a web address (and the desktop refuses it).
#include <optional>
#include <string>

namespace qel {

// True when path, absolute, names one of those files; symbolic links of its folders are resolved,
// so a link inside the work folder does not lead out of it.
bool fViewableLocalPath(const std::string& programFolder, const std::string& path);

// The page at path as the view shows it (its windows-1250 text as UTF-8) when it is a regular file
// of at most kNotesPageCap bytes; nothing otherwise. Never blocks on a FIFO or device.
std::optional<std::string> fViewablePageRead(const std::string& path);

} // namespace qel
