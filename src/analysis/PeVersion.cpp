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
    return kVersionNoResource;
}

} // namespace

int fFileVersionInfo(const std::string& path, std::string& fileVersion, std::string& fileDatum) {
    // Paths are UTF-8 text; on Windows a plain std::string would be taken in the ANSI code page.
    const std::filesystem::path filePath(std::u8string(path.begin(), path.end()));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(filePath, ec)) return kVersionNoFile;
    const TFileSource file(filePath);
    if (!file.fIsOpen()) return kVersionNoResource;
    const auto resource = fPeVersionResource(file);
    if (!resource) return kVersionNoResource;

    std::string value;
    const int versionStatus = fStatusOf(fVersionString(*resource, kSlovakTable, "FileVersion", value));
    if (versionStatus != kVersionAll) return versionStatus;
    fileVersion = value;
    if (fVersionString(*resource, kSlovakTable, "FileDatum", value) != TVersionLookup::kFound)
        return kVersionValueMissing;
    fileDatum = value;
    return kVersionAll;
}

int fPeVersionValue(const std::uint8_t* data, std::size_t size, const std::string& name, std::string& value) {
    const TMemorySource image(data, size);
    const auto resource = fPeVersionResource(image);
    if (!resource) return kVersionNoResource;
    std::string found;
    const int status = fStatusOf(fVersionString(*resource, kSlovakTable, name, found));
    if (status == kVersionAll) value = found;
    return status;
}

} // namespace qel
