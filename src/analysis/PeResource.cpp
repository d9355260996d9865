#include "analysis/PeResource.h"

#include <algorithm>

namespace qel {
namespace {

constexpr std::uint16_t kMzSignature = 0x5A4D;     // "MZ"
constexpr std::uint32_t kPeSignature = 0x00004550; // "PE\0\0"
constexpr std::uint64_t kLfanewOffset = 0x3C;
constexpr std::uint16_t kMagicPe32 = 0x10B;
constexpr std::uint16_t kMagicPe32Plus = 0x20B;
constexpr std::uint64_t kDirectoriesPe32 = 96; // data directories inside the optional header
constexpr std::uint64_t kDirectoriesPe32Plus = 112;
constexpr std::uint32_t kResourceDirectoryIndex = 2;
constexpr std::uint64_t kSectionHeaderSize = 40;
constexpr std::uint32_t kRtVersion = 16;
constexpr std::uint32_t kHighBit = 0x80000000u;
// The system reads version resource 1 (VS_VERSION_INFO); other IDs are not the program's version.
constexpr std::uint32_t kVersionInfoId = 1;
constexpr std::uint32_t kLanguagePreference[] = {0x0000, 0x041B, 0x0409};
// A version resource's root block states its length in 16 bits: nothing beyond that is ever read.
constexpr std::uint32_t kMaxVersionBytes = 0xFFFF;

struct TSection {
    std::uint32_t virtualAddress;
    std::uint32_t extent; // bytes that are both mapped and backed by the file
    std::uint32_t rawOffset;
};

// Where an RVA range lies in the file, and how far its section goes on after it.
struct TPlace {
    std::uint64_t offset;
    std::uint64_t available;
};

std::optional<TPlace> fRvaToFile(const std::vector<TSection>& sections, std::uint32_t rva,
                                 std::uint64_t size) {
    for (const auto& s : sections) {
        if (rva < s.virtualAddress) continue;
        const std::uint64_t into = rva - s.virtualAddress;
        if (into >= s.extent || size > s.extent - into) continue;
        return TPlace{s.rawOffset + into, s.extent - into};
    }
    return std::nullopt;
}

std::optional<std::vector<TSection>> fSections(const TByteSource& image, std::uint64_t tableOffset,
                                               std::uint16_t count) {
    std::vector<std::uint8_t> table;
    if (!image.fReadBytes(tableOffset, count * kSectionHeaderSize, table)) return std::nullopt;
    std::vector<TSection> sections;
    sections.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* h = table.data() + i * kSectionHeaderSize;
        const std::uint32_t virtualSize = fLe32(h + 8);
        const std::uint32_t rawSize = fLe32(h + 16);
        const std::uint32_t rawOffset = fLe32(h + 20);
        // A section whose raw data runs past the end of the file means a truncated or lying image.
        if (!image.fContains(rawOffset, rawSize)) continue;
        const std::uint32_t extent = virtualSize == 0 ? rawSize : std::min(virtualSize, rawSize);
        sections.push_back({fLe32(h + 12), extent, rawOffset});
    }
    return sections;
}

struct TEntry {
    std::uint32_t name = 0;
    std::uint32_t target = 0; // OffsetToData
    bool isId = false;
};

std::optional<std::uint32_t> fTargetOfId(const std::vector<TEntry>& entries, std::uint32_t id) {
    for (const auto& e : entries)
        if (e.isId && e.name == id) return e.target;
    return std::nullopt;
}

// The language the system's version functions would take: neutral, then the suite's Slovak, then
// English, then whatever comes first.
std::optional<std::uint32_t> fPreferredLanguage(const std::vector<TEntry>& languages) {
    for (const std::uint32_t language : kLanguagePreference)
        if (const auto target = fTargetOfId(languages, language)) return target;
    if (languages.empty()) return std::nullopt;
    return languages.front().target;
}

// The resource directory tree as a window of the image: offsets inside it are relative to its start.
class TResourceTree {
  public:
    TResourceTree(const TByteSource& image, TPlace place) : image_(image), place_(place) {}

    bool fReadU32(std::uint32_t offset, std::uint32_t& value) const {
        return offset <= place_.available && 4 <= place_.available - offset &&
               image_.fReadU32(place_.offset + offset, value);
    }

    // The entries of a directory in file order; nothing when any of them lies outside the tree.
    std::optional<std::vector<TEntry>> fEntries(std::uint32_t directory) const {
        std::uint32_t counts = 0;
        if (!fReadU32(directory + 12, counts)) return std::nullopt;
        const std::uint32_t named = counts & 0xFFFF;
        const std::uint32_t total = named + (counts >> 16);
        const std::uint64_t first = std::uint64_t{directory} + 16;
        if (first + std::uint64_t{total} * 8 > place_.available) return std::nullopt;
        std::vector<TEntry> entries(total);
        for (std::uint32_t i = 0; i < total; ++i) {
            const auto at = static_cast<std::uint32_t>(first + std::uint64_t{i} * 8);
            if (!fReadU32(at, entries[i].name) || !fReadU32(at + 4, entries[i].target)) return std::nullopt;
            // Named entries come first; their name field is an offset, not an ID.
            entries[i].isId = i >= named;
        }
        return entries;
    }

  private:
    const TByteSource& image_;
    TPlace place_;
};

// Subdirectory entries carry the high bit; the version lives exactly three levels down
// (type, name, language), so no offset can lead the walk round in a circle.
std::optional<std::uint32_t> fSubdirectory(std::optional<std::uint32_t> target) {
    if (!target || !(*target & kHighBit)) return std::nullopt;
    return *target & ~kHighBit;
}

} // namespace

std::optional<std::vector<std::uint8_t>> fPeVersionResource(const TByteSource& image) {
    std::uint16_t mz = 0;
    std::uint32_t peOffset = 0, signature = 0;
    if (!image.fReadU16(0, mz) || mz != kMzSignature || !image.fReadU32(kLfanewOffset, peOffset)) return {};
    if (!image.fReadU32(peOffset, signature) || signature != kPeSignature) return {};

    const std::uint64_t coff = std::uint64_t{peOffset} + 4;
    std::uint16_t sectionCount = 0, optionalSize = 0, magic = 0;
    if (!image.fReadU16(coff + 2, sectionCount) || !image.fReadU16(coff + 16, optionalSize)) return {};
    const std::uint64_t optional = coff + 20;
    if (!image.fReadU16(optional, magic)) return {};
    std::uint64_t directories = 0;
    if (magic == kMagicPe32)
        directories = optional + kDirectoriesPe32;
    else if (magic == kMagicPe32Plus)
        directories = optional + kDirectoriesPe32Plus;
    else
        return {};
    const std::uint64_t resourceEntry = directories + kResourceDirectoryIndex * 8;
    std::uint32_t directoryCount = 0, resourceRva = 0, resourceSize = 0;
    if (resourceEntry + 8 > optional + optionalSize || !image.fReadU32(directories - 4, directoryCount) ||
        directoryCount <= kResourceDirectoryIndex || !image.fReadU32(resourceEntry, resourceRva) ||
        !image.fReadU32(resourceEntry + 4, resourceSize) || resourceRva == 0 || resourceSize == 0)
        return {};

    const auto sections = fSections(image, optional + optionalSize, sectionCount);
    if (!sections) return {};
    const auto treePlace = fRvaToFile(*sections, resourceRva, 16);
    if (!treePlace) return {};
    const TResourceTree tree(image, *treePlace);

    const auto types = tree.fEntries(0);
    if (!types) return {};
    const auto names = fSubdirectory(fTargetOfId(*types, kRtVersion));
    if (!names) return {};
    const auto nameEntries = tree.fEntries(*names);
    if (!nameEntries) return {};
    const auto languages = fSubdirectory(fTargetOfId(*nameEntries, kVersionInfoId));
    if (!languages) return {};
    const auto languageEntries = tree.fEntries(*languages);
    if (!languageEntries) return {};
    const auto dataEntry = fPreferredLanguage(*languageEntries);
    if (!dataEntry || (*dataEntry & kHighBit)) return {};

    std::uint32_t dataRva = 0, dataSize = 0;
    if (!tree.fReadU32(*dataEntry, dataRva) || !tree.fReadU32(*dataEntry + 4, dataSize) || dataSize == 0)
        return {};
    const auto data = fRvaToFile(*sections, dataRva, dataSize);
    if (!data) return {};
    std::vector<std::uint8_t> bytes;
    if (!image.fReadBytes(data->offset, std::min(dataSize, kMaxVersionBytes), bytes)) return {};
    return bytes;
}

} // namespace qel
