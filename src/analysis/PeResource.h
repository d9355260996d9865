#pragma once
// Finds the version resource of a PE/COFF image (PE32 or PE32+): PE headers, section table,
// resource directory type RT_VERSION, name ID 1, and among its languages neutral, Slovak, English
// or else the first, as the system's version functions choose.
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/ByteSource.h"

namespace qel {

// The bytes of the version resource; nothing when the image is not a PE, has no such resource,
// or any header, offset or size on the way points outside the image.
std::optional<std::vector<std::uint8_t>> fPeVersionResource(const TByteSource& image);

} // namespace qel
