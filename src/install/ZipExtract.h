#pragma once
// Unpacking of an update package (a ZIP archive) into a folder.
#include <cstdint>
#include <functional>
#include <string>

namespace qel {

// Called at the start with 0 and after every entry, from the unpacking thread: entries done of
// all entries of the archive.
using TUnpackProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

struct TZipExtractResult {
    bool ok = false;
    // Why the unpacking stopped: libzip's message (with the entry it concerns) or the refused
    // entry; empty on success.
    std::string error;
};

// Extracts every entry of archive below folder, which must exist, with its relative path: missing
// folders are created, existing files (read-only ones too) are replaced. Entry names are code page
// 852 unless their UTF-8 flag is set. Each file is written to a temporary file beside its place
// and renamed into place only after it was read whole, because libzip checks an entry's CRC only
// at its last byte; a damaged entry leaves no file. Unix permission bits (not set-user-ID,
// set-group-ID or sticky) are restored where the archive has them; folders keep the default mode,
// so the work folder can always be removed again.
// Before anything is written every name is checked: an absolute name, one that climbs out of
// folder with "..", or a symbolic link makes the archive corrupted, and nothing is extracted.
TZipExtractResult fZipExtractAll(const std::string& archive, const std::string& folder,
                                 const TUnpackProgress& progress = {});

} // namespace qel
