#pragma once
// Reads the string values of an executable's version resource (PE/COFF, PE32 and PE32+) from the
// block "041B04E2". Reads only inside the file: hostile or truncated input gives a status, never a
// read past the end.
#include <string>

namespace qel {

enum TVersionStatus : int {
    kVersionAll = 0,          // every value was read
    kVersionValueMissing = 1, // the resource is there, a value is missing (those found are passed out)
    kVersionNoResource = 2,   // no readable version resource
    kVersionNoFile = 3,       // no file at the path
};

class TByteSource;

// FileVersion and FileDatum of the file at path. Writes only the values it finds; callers clear them.
int fFileVersionInfo(const std::string& path, std::string& fileVersion, std::string& fileDatum);

// The same on the bytes of an image, whatever holds them; never kVersionNoFile.
int fImageVersionInfo(const TByteSource& image, std::string& fileVersion, std::string& fileDatum);

} // namespace qel
