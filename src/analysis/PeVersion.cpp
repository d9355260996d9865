/*
 * Reads two strings from an executable's version resource, working inward from file to image bytes
 * to resource block to string. Each stage that fails ends the read with a status. FileVersion is
 * passed out before FileDatum is looked up, so a missing date still leaves the caller the version.
 */
#include "analysis/PeVersion.h"

#include <filesystem>

#include "analysis/ByteSource.h"
#include "analysis/PeResource.h"
#include "analysis/VersionBlocks.h"

namespace qel {
namespace {

constexpr std::string_view kSlovakTable = "041B04E2";

int fStatusOf(TVersionLookup lookup) {
    switch (lookup) {
    case TVersionLookup::kFound:
        return kVersionAll;
    case TVersionLookup::kMissing:
        return kVersionValueMissing;
    case TVersionLookup::kMalformed:
        break;
    }
    // A malformed block counts as no resource, not as a missing value.
    return kVersionNoResource;
}

} // namespace

int fFileVersionInfo(const std::string& path, std::string& fileVersion, std::string& fileDatum) {
    // Paths are UTF-8 text; on Windows a plain std::string would be taken in the ANSI code page.
    const std::filesystem::path filePath(std::u8string(path.begin(), path.end()));
    std::error_code ec;
    // With ec, a failed query gives false instead of throwing, and so kVersionNoFile.
    if (!std::filesystem::is_regular_file(filePath, ec)) return kVersionNoFile;
    const TFileSource file(filePath);
    if (!file.fIsOpen()) return kVersionNoResource;
    return fImageVersionInfo(file, fileVersion, fileDatum);
}

int fImageVersionInfo(const TByteSource& image, std::string& fileVersion, std::string& fileDatum) {
    const auto resource = fPeVersionResource(image);
    if (!resource) return kVersionNoResource;
    std::string value;
    const int versionStatus = fStatusOf(fVersionString(*resource, kSlovakTable, "FileVersion", value));
    if (versionStatus != kVersionAll) return versionStatus;
    fileVersion = value;
    // Here even a malformed block gives kVersionValueMissing, since the version is already out.
    if (fVersionString(*resource, kSlovakTable, "FileDatum", value) != TVersionLookup::kFound)
        return kVersionValueMissing;
    fileDatum = value;
    return kVersionAll;
}

} // namespace qel
