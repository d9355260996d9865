#pragma once
// Reading a file that a name from outside points at, without the surprises a plain read has: a
// FIFO or device blocks or never ends, a link leads elsewhere, a large file fills the memory.
#include <cstdint>
#include <optional>
#include <string>

namespace qel {

// The whole content of path when it is a regular file (not a symbolic link, FIFO, device or
// folder) of at most cap bytes; nothing otherwise or when it cannot be read. Never blocks on a
// FIFO or device.
std::optional<std::string> fRegularFileRead(const std::string& path, std::int64_t cap);

} // namespace qel
