#pragma once
// Reads the string values of an executable's version resource (PE/COFF, PE32 and PE32+) from the
// block "041B04E2". Reads only inside the file: hostile or truncated input gives a status, never a
// read past the end.
#include <cstddef>
#include <cstdint>
#include <string>

namespace qel {

enum TVersionStatus : int {
    kVersionAll = 0,          // every value was read
    kVersionValueMissing = 1, // the resource is there, a value is missing (those found are passed out)
    kVersionNoResource = 2,   // no readable version resource
    kVersionNoFile = 3,       // no file at the path
};

// FileVersion and FileDatum of the file at path. Writes only the values it finds; callers clear them.
int fFileVersionInfo(const std::string& path, std::string& fileVersion, std::string& fileDatum);

// The same on bytes in memory (for the fuzzer and the file variant): looks up one value by name.
// Returns 0 found, 1 the block is readable but the value is not, 2 no readable version resource.
int fPeVersionValue(const std::uint8_t* data, std::size_t size, const std::string& name, std::string& value);

} // namespace qel
