#pragma once
// Unpacking of an update package (a ZIP archive) into a folder.
#include <cstdint>
#include <functional>
#include <string>

namespace qel {

// The bytes free for this user on the file system that holds folder; throws std::runtime_error
// when they cannot be found.
using TFreeSpaceQuery = std::function<std::uint64_t(const std::string& folder)>;

// How much an archive may unpack to. A package is a few hundred megabytes; what inflates past the
// cap or the disk is a damaged or hostile archive, refused before anything is written.
struct TUnpackLimits {
    std::uint64_t cap = std::uint64_t{4} << 30; // 4 GiB
    // Left free for the setup program, which installs from the same disk, and for the system.
    std::uint64_t margin = std::uint64_t{64} << 20; // 64 MiB
    // Empty: the system's answer (std::filesystem::space).
    TFreeSpaceQuery freeSpace;
};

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
// 852 unless their UTF-8 flag is set; names that differ only by letter case take one place, the
// first spelling, and the later entry replaces the earlier (TCaseInsensitivePlaces). Each file is
// written to a temporary file beside its place and renamed into place only after it was read
// whole, because libzip checks an entry's CRC only at its last byte; a damaged entry leaves no
// file, and neither does one that holds more or fewer bytes than it declares (it is read no
// further than one byte past its declared size). Where the archive has Unix permission bits, the
// owner's bits and the read and execute bits of the others are kept, then narrowed by the umask
// (never set-user-ID, set-group-ID, sticky, or writable by others); files without them get 0644
// under the umask. Folders keep the default mode, so the work folder can always be removed again.
// Before anything is written the whole archive is checked: an absolute name, one that climbs out
// of folder with "..", one with a control character, or a symbolic link makes the archive
// corrupted; declared sizes that add up past limits.cap, or past the free space of folder's file
// system less limits.margin, make it too large. Either way nothing is extracted.
TZipExtractResult fZipExtractAll(const std::string& archive, const std::string& folder,
                                 const TUnpackProgress& progress = {}, const TUnpackLimits& limits = {});

} // namespace qel
