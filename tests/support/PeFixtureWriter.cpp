/*
 * Builds a small PE file in memory: headers, a .text section with a single instruction and a .rsrc
 * section with version resources. fPeImage first has fResourceSection lay out the resource
 * directories; that calls fVersionResource for each resource, which nests its blocks through
 * TBlockWriter. The headers follow, because they need the size of the finished section. A fault
 * named in the spec is put in where the field concerned is written, or patched into the finished
 * bytes, while the rest is laid out as usual. The offsets of the section table and of the first
 * version resource are handed back with the bytes.
 */
#include "support/PeFixtureWriter.h"

#include <algorithm>
#include <cstdint>

#include "common/Text.h"

namespace qel::test {
namespace {

// Section addresses are multiples of 0x1000, file offsets multiples of 0x200. kNowhereRva lies
// outside both sections as long as the resources take less than 0x7000 bytes.
constexpr std::uint32_t kTextRva = 0x1000, kResourceRva = 0x2000, kNowhereRva = 0x9000;
constexpr std::size_t kFileAlignment = 0x200, kTextOffset = 0x200, kResourceOffset = 0x400;
constexpr std::size_t kPeOffset = 0x40;
constexpr std::uint16_t kRtVersion = 16, kRtIcon = 3, kSlovak = 0x041B;

// Writes the low 16 bits of v, low byte first. The buffer grows when needed, and a gap before at
// is filled with zeros.
void pPut16(std::string& b, std::size_t at, std::uint32_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void pPut32(std::string& b, std::size_t at, std::uint32_t v) {
    pPut16(b, at, v & 0xFFFF);
    pPut16(b, at + 2, v >> 16);
}
void pPut64(std::string& b, std::size_t at, std::uint64_t v) {
    pPut32(b, at, static_cast<std::uint32_t>(v));
    pPut32(b, at + 4, static_cast<std::uint32_t>(v >> 32));
}
void pAppend16(std::string& b, std::uint32_t v) {
    pPut16(b, b.size(), v);
}
void pPadTo(std::string& b, std::size_t multiple) {
    // Rounds up to the next multiple: with 4, a length of 5 becomes 8 and 8 stays 8.
    b.resize((b.size() + multiple - 1) / multiple * multiple);
}

std::string fUtf16(const std::string& utf8) {
    std::string out;
    for (char32_t cp : fUtf8ToU32(utf8)) {
        // Code points above the 16-bit range become a surrogate pair: U+1F600 less 0x10000 is
        // 0xF600, which gives 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            pAppend16(out, 0xD800 + ((cp - 0x10000) >> 10));
            pAppend16(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            pAppend16(out, cp);
        }
    }
    return out;
}

// Writes the block tree of a version resource; offsets and alignment count from its start.
class TBlockWriter {
  public:
    // Opens a block: header, key, padding and value. Returns its start for pClose.
    std::size_t fOpen(const std::string& key, std::uint16_t type, const std::string& value,
                      std::uint16_t valueLength) {
        // Padding before the block, not after it, keeps the gap to a following sibling out of the
        // length that pClose stores.
        pPadTo(out_, 4);
        const std::size_t start = out_.size();
        // Holds the place of the length, which is known only when pClose runs.
        pAppend16(out_, 0);
        pAppend16(out_, valueLength);
        pAppend16(out_, type);
        out_ += fUtf16(key);
        pAppend16(out_, 0);
        pPadTo(out_, 4);
        out_ += value;
        return start;
    }
    // Children must be closed before their parent is, so that the parent's length spans them. The
    // field has 16 bits, so a block has to stay below 64 KiB.
    void pClose(std::size_t start) { pPut16(out_, start, static_cast<std::uint32_t>(out_.size() - start)); }
    std::string& fBytes() { return out_; }

  private:
    std::string out_;
};

// Returns the type (1 text, 0 binary) and the value length to store for a string. units includes
// the terminating null: "1.0" has 4, stored as 4 for kText and kBinaryChars, 8 for kTextBytes, 0
// for kTextZero and 3 for kTextShort.
std::pair<std::uint16_t, std::uint16_t> fValueHeader(TValueHeader header, std::uint16_t units) {
    switch (header) {
    case TValueHeader::kText:
        break;
    case TValueHeader::kTextBytes:
        return {1, static_cast<std::uint16_t>(2 * units)};
    case TValueHeader::kTextZero:
        return {1, 0};
    case TValueHeader::kBinaryChars:
        return {0, units};
    case TValueHeader::kTextShort:
        return {1, std::min<std::uint16_t>(units, 3)};
    }
    return {1, units};
}

std::string fVersionResource(const TPeSpec& spec, const std::vector<TStringTable>& tables) {
    TBlockWriter w;
    std::string fixed(52, '\0'); // VS_FIXEDFILEINFO: signature and struct version are enough here
    pPut32(fixed, 0, 0xFEEF04BD);
    pPut32(fixed, 4, 0x00010000);
    const std::size_t root =
        w.fOpen(spec.fault == TPeFault::kRootKeyWrong ? "VS_VERSION_INFX" : "VS_VERSION_INFO", 0, fixed, 52);
    // The root block starts at 0, so no table can, and 0 is free to mean that there is none yet.
    std::size_t stringFileInfo = 0, firstTable = 0;
    if (spec.stringFileInfo) {
        stringFileInfo = w.fOpen("StringFileInfo", 1, "", 0);
        for (const auto& table : tables) {
            const std::size_t t = w.fOpen(table.key, 1, "", 0);
            if (firstTable == 0) firstTable = t;
            for (const auto& s : table.strings) {
                const std::string text = fUtf16(s.value) + std::string(2, '\0');
                const auto units = static_cast<std::uint16_t>(text.size() / 2);
                const auto [type, length] = fValueHeader(spec.valueHeader, units);
                w.pClose(w.fOpen(s.name, type, text, length));
            }
            w.pClose(t);
        }
        w.pClose(stringFileInfo);
    }
    const std::size_t varFileInfo = w.fOpen("VarFileInfo", 1, "", 0);
    std::string translation;
    pAppend16(translation, kSlovak);
    // 1250 is 0x04E2, so language and code page together match the table key "041B04E2" used by
    // fPeWithVersion.
    pAppend16(translation, 1250);
    w.pClose(w.fOpen("Translation", 0, translation, 4));
    w.pClose(varFileInfo);
    w.pClose(root);

    std::string& bytes = w.fBytes();
    // The length faults are patched in after the blocks are closed, since pClose would overwrite
    // them.
    if (spec.fault == TPeFault::kRootLengthBeyondData) pPut16(bytes, root, 0xFFF0);
    if (spec.fault == TPeFault::kTableLengthBeyondParent && firstTable != 0) {
        // Reads the parent's length back, low byte first. A parent of 0x120 bytes gives its first
        // table a length of 0x128, more than the parent can hold.
        const auto parentLength = static_cast<std::uint8_t>(bytes[stringFileInfo]) |
                                  static_cast<std::uint8_t>(bytes[stringFileInfo + 1]) << 8;
        pPut16(bytes, firstTable, static_cast<std::uint32_t>(parentLength + 8));
    }
    return bytes;
}

// A resource section and where its first version resource starts inside it.
struct TResourceSection {
    std::string bytes;
    std::size_t firstData = 0;
    std::size_t firstSize = 0;
};

std::vector<TVersionResource> fResourcesOf(const TPeSpec& spec) {
    // A spec without resources of its own gets a single one, with id 1, made from its tables.
    if (!spec.resources.empty()) return spec.resources;
    return {TVersionResource{1, kSlovak, spec.tables}};
}

// Resource directory: one type, its names, one language directory per name, a data entry per
// resource, then the resources' data, each aligned to 8.
TResourceSection fResourceSection(const TPeSpec& spec) {
    constexpr std::uint32_t kSubdirectory = 0x80000000u;
    const std::vector<TVersionResource> resources = fResourcesOf(spec);
    std::vector<std::uint16_t> names;
    for (const auto& r : resources)
        if (std::find(names.begin(), names.end(), r.nameId) == names.end()) names.push_back(r.nameId);
    const auto directorySize = [](std::size_t entries) { return 16 + 8 * entries; };

    std::string s;
    const auto directory = [&s](std::size_t at, std::size_t ids) {
        // A directory has a 16-byte header and 8 bytes for each entry. max keeps the string from
        // being cut when it is already longer.
        s.resize(std::max(s.size(), at + 16 + 8 * ids));
        pPut16(s, at + 14, static_cast<std::uint32_t>(ids)); // ID entries only, no named ones
    };
    const auto entry = [&s](std::size_t directoryAt, std::size_t index, std::uint32_t id,
                            std::uint32_t target) {
        pPut32(s, directoryAt + 16 + 8 * index, id);
        pPut32(s, directoryAt + 20 + 8 * index, target);
    };
    // The names directory follows the root directory, whose header and single entry take 16 + 8
    // bytes.
    constexpr std::size_t kNames = 24;
    directory(0, 1);
    entry(0, 0, spec.fault == TPeFault::kNoVersionType ? kRtIcon : kRtVersion, kSubdirectory | kNames);
    directory(kNames, names.size());
    std::size_t at = kNames + directorySize(names.size());
    std::vector<std::size_t> languageDirectories;
    for (std::size_t n = 0; n < names.size(); ++n) {
        const auto count = static_cast<std::size_t>(
            std::count_if(resources.begin(), resources.end(),
                          [&](const TVersionResource& r) { return r.nameId == names[n]; }));
        entry(kNames, n, names[n], kSubdirectory | static_cast<std::uint32_t>(at));
        directory(at, count);
        languageDirectories.push_back(at);
        at += directorySize(count);
    }
    // With two resources of different names, the names directory at 24 takes 32 bytes, the
    // language directories start at 56 and 80, the data entries at 104 and the data at 136.
    const std::size_t dataEntries = at;
    std::size_t data = dataEntries + 16 * resources.size();
    // Counts the entries already written to each language directory, so resources that share a
    // name get successive slots.
    std::vector<std::size_t> used(names.size(), 0);
    TResourceSection section;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const auto& r = resources[i];
        const auto n =
            static_cast<std::size_t>(std::find(names.begin(), names.end(), r.nameId) - names.begin());
        const std::size_t dataEntry = dataEntries + 16 * i;
        const bool cycle = spec.fault == TPeFault::kDirectoryCycle;
        // An entry with the high bit set points to a directory. For the cycle its offset is 0,
        // which leads back to the root directory.
        entry(languageDirectories[n], used[n]++, r.language,
              cycle ? kSubdirectory : static_cast<std::uint32_t>(dataEntry));

        const std::string version = fVersionResource(spec, r.tables);
        data = (data + 7) & ~std::size_t{7};
        const bool rvaNowhere = spec.fault == TPeFault::kDataRvaOutsideSections;
        s.resize(std::max(s.size(), dataEntry + 16));
        // A data entry holds an address in the loaded image, not an offset in the section: data at
        // 88 is stored as 0x2058.
        pPut32(s, dataEntry, rvaNowhere ? kNowhereRva : static_cast<std::uint32_t>(kResourceRva + data));
        const auto size = static_cast<std::uint32_t>(version.size());
        pPut32(s, dataEntry + 4, spec.fault == TPeFault::kDataSizeBeyondSection ? size + 0x1000 : size);
        s.resize(data);
        s += version;
        if (i == 0) {
            section.firstData = data;
            section.firstSize = version.size();
        }
        data = s.size();
    }
    section.bytes = std::move(s);
    return section;
}

void pOptionalHeader(std::string& b, std::size_t at, const TPeSpec& spec, std::size_t resourceSize,
                     std::size_t imageSize) {
    const bool plus = spec.pe32plus;
    // 0x20B marks PE32+ and 0x10B PE32; 0x107 is neither.
    pPut16(b, at, spec.fault == TPeFault::kWrongMagic ? 0x107 : (plus ? 0x20B : 0x10B));
    pPut32(b, at + 4, kFileAlignment); // SizeOfCode
    pPut32(b, at + 16, kTextRva);      // AddressOfEntryPoint
    pPut32(b, at + 20, kTextRva);      // BaseOfCode
    if (plus)
        pPut64(b, at + 24, 0x140000000ull); // ImageBase
    else
        pPut32(b, at + 28, 0x400000);
    pPut32(b, at + 32, 0x1000); // SectionAlignment
    pPut32(b, at + 36, kFileAlignment);
    pPut16(b, at + 40, 6); // operating system and subsystem version 6.0
    pPut16(b, at + 48, 6);
    pPut32(b, at + 56, static_cast<std::uint32_t>(imageSize));
    pPut32(b, at + 60, kTextOffset); // SizeOfHeaders
    pPut16(b, at + 68, 3);           // console subsystem
    // The four sizes take 8 bytes each in PE32+ and 4 in PE32, which moves the directory count and
    // the directories behind them by 16 bytes.
    const std::size_t sizes = at + 72, count = plus ? at + 108 : at + 92, dirs = plus ? at + 112 : at + 96;
    for (std::size_t i = 0; i < 4; ++i) { // stack and heap reserve and commit
        if (plus)
            pPut64(b, sizes + 8 * i, 0x100000);
        else
            pPut32(b, sizes + 4 * i, 0x100000);
    }
    // With a count of 2 the resource directory, at index 2, is no longer covered, although its
    // bytes are still written below.
    pPut32(b, count, spec.fault == TPeFault::kFewDataDirectories ? 2 : 16);
    const bool nowhere = spec.fault == TPeFault::kResourceOutsideSections;
    pPut32(b, dirs + 2 * 8, nowhere ? kNowhereRva : kResourceRva);
    pPut32(b, dirs + 2 * 8 + 4, static_cast<std::uint32_t>(resourceSize));
}

void pSection(std::string& b, std::size_t at, const char* name, std::uint32_t virtualSize, std::uint32_t rva,
              std::uint32_t rawSize, std::uint32_t rawOffset, std::uint32_t characteristics) {
    b.resize(std::max(b.size(), at + 40));
    // The name is padded with nulls to exactly 8 bytes, so it may not be longer than that.
    b.replace(at, 8, std::string(name).append(8 - std::string(name).size(), '\0'));
    pPut32(b, at + 8, virtualSize);
    pPut32(b, at + 12, rva);
    pPut32(b, at + 16, rawSize);
    pPut32(b, at + 20, rawOffset);
    pPut32(b, at + 36, characteristics);
}

} // namespace

TPeImage fPeImage(const TPeSpec& spec) {
    TResourceSection section = fResourceSection(spec);
    std::string& resource = section.bytes;
    // Taken before the padding: the data directory and the virtual size get the real size, while
    // the raw size is that of the padded section.
    const std::size_t resourceSize = resource.size();
    pPadTo(resource, kFileAlignment);

    TPeImage image;
    std::string& b = image.bytes;
    b.assign(kTextOffset, '\0');
    b[0] = spec.fault == TPeFault::kWrongMz ? 'Z' : 'M';
    b[1] = spec.fault == TPeFault::kWrongMz ? 'M' : 'Z';
    pPut32(b, 0x3C, spec.fault == TPeFault::kPeOffsetBeyondFile ? 0x7FFFFFF0u : kPeOffset);
    // The explicit length keeps the null inside the literal; the last byte added makes the
    // signature four bytes long.
    b.replace(kPeOffset, 4,
              std::string("PE\0", 3) + (spec.fault == TPeFault::kWrongPeSignature ? '\1' : '\0'));
    const std::size_t coff = kPeOffset + 4, optional = coff + 20;
    // The fixed part, 112 or 96 bytes, plus 16 data directories of 8 bytes. Even the larger header
    // leaves both section headers ending at 408, within the 512 bytes set aside.
    const std::uint16_t optionalSize = spec.pe32plus ? 240 : 224;
    pPut16(b, coff, spec.pe32plus ? 0x8664 : 0x14C); // machine
    pPut16(b, coff + 2, 2);                          // sections
    pPut16(b, coff + 16, optionalSize);
    pPut16(b, coff + 18, spec.pe32plus ? 0x22 : 0x102); // executable image (32-bit or large-address aware)
    // The image size is rounded up to whole 0x1000 pages: 0x300 bytes of resources give 0x3000.
    pOptionalHeader(b, optional, spec, resourceSize, kResourceRva + (resourceSize + 0xFFF) / 0x1000 * 0x1000);
    image.sectionTable = optional + optionalSize;
    const auto rawSize = static_cast<std::uint32_t>(resource.size());
    pSection(b, image.sectionTable, ".text", 1, kTextRva, kFileAlignment, kTextOffset, 0x60000020);
    pSection(b, image.sectionTable + 40, ".rsrc", static_cast<std::uint32_t>(resourceSize), kResourceRva,
             spec.fault == TPeFault::kSectionBeyondFile ? rawSize + 0x10000 : rawSize, kResourceOffset,
             0x40000040);

    std::string text(kFileAlignment, '\0');
    text[0] = static_cast<char>(0xC3); // ret
    // The headers and this block take 0x200 bytes each, so the resources land at kResourceOffset,
    // as their section header says.
    b += text;
    image.resourceStart = b.size();
    image.versionStart = image.resourceStart + section.firstData;
    image.versionEnd = image.versionStart + section.firstSize;
    b += resource;
    return image;
}

std::string fPeWithVersion(const std::string& fileVersion, const std::string& fileDatum, bool pe32plus) {
    TStringTable table{"041B04E2",
                       {{"CompanyName", "Účtovná spoločnosť, s.r.o."}, {"FileVersion", fileVersion}}};
    // An empty fileDatum leaves the string out altogether instead of storing an empty value.
    if (!fileDatum.empty()) table.strings.push_back({"FileDatum", fileDatum});
    TPeSpec spec;
    spec.pe32plus = pe32plus;
    spec.tables = {table};
    return fPeImage(spec).bytes;
}

} // namespace qel::test
