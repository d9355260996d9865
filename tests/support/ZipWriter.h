#pragma once
// A small ZIP writer for entries that the `zip` tool will not make: absolute and climbing names,
// symbolic links, names with or without the UTF-8 flag, archives made on another system. Entries
// are stored uncompressed, every field as given.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qel::test {

inline constexpr std::uint8_t kZipHostDos = 0;
inline constexpr std::uint8_t kZipHostUnix = 3;

struct TZipEntrySpec {
    std::string name; // the raw bytes of the name
    std::string data;
    bool utf8Flag = false;
    std::uint8_t host = kZipHostUnix;
    // Unix: the st_mode in the high 16 bits; MS-DOS: attribute bits in the low byte.
    std::uint32_t externalAttributes = 0100644u << 16;
};

// A regular Unix file entry with the given mode bits.
TZipEntrySpec fZipFile(std::string name, std::string data, std::uint32_t mode = 0644);
// A Unix symbolic link entry whose data is the link target.
TZipEntrySpec fZipSymlink(std::string name, std::string target);

std::string fZipArchive(const std::vector<TZipEntrySpec>& entries);

// An archive written by libzip at path, every entry deflated at the best ratio: small archives
// of large content.
// Returns path.
std::string fDeflatedZipArchive(const std::string& path,
                                const std::vector<std::pair<std::string, std::string>>& entries);

} // namespace qel::test
