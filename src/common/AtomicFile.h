#pragma once
#include <string>
#include <string_view>

namespace qel {

// Writes the whole content to a temporary file in the same folder, flushes it to disk and renames
// it over path, so readers see either the old or the new file, never half of one.
// An existing file that this user may not write is left as it is, although the folder would allow
// the rename. A replaced file keeps its permission bits (and its owner where this user may set it);
// a symbolic link is followed to its final target, which is replaced, and the link stays. Throws
// std::runtime_error("Unable to write to " + path) on any failure; the temporary is removed.
void pWriteFileAtomic(const std::string& path, std::string_view content);

} // namespace qel
