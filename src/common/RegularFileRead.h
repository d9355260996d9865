#pragma once
// Reading a whole file without the surprises a plain read has: a FIFO or device blocks or never
// ends, a link leads elsewhere, a large file fills the memory. Files of /proc and /sys report no
// true size and are read to their end, within the cap.
#include <cstdint>
#include <optional>
#include <string>

namespace qel {

// Whether a symbolic link as the last part of the path is followed: a name from outside (a link of
// a page) must not lead elsewhere, while system files such as /etc/os-release are often links.
enum class TLinkRule { Refuse, Follow };

// The whole content of path when it is a regular file (not a FIFO, device or folder) of at most
// cap bytes; nothing otherwise or when it cannot be read. Never blocks on a FIFO or device.
std::optional<std::string> fRegularFileRead(const std::string& path, std::int64_t cap,
                                            TLinkRule links = TLinkRule::Refuse);

} // namespace qel
