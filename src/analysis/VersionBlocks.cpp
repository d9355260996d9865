#include "analysis/VersionBlocks.h"

#include <algorithm>
#include <optional>

#include "analysis/ByteSource.h"
#include "common/AsciiCase.h"
#include "common/Text.h"

namespace qel {
namespace {

constexpr std::size_t kBlockHeader = 6; // wLength, wValueLength, wType
constexpr std::uint16_t kTypeText = 1;

std::size_t fAlign4(std::size_t offset) {
    return (offset + 3) & ~std::size_t{3};
}

// UTF-16LE code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string fUtf16ToUtf8(const std::uint8_t* p, std::size_t units) {
    std::u32string text;
    text.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        char32_t unit = fLe16(p + 2 * i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char32_t low = fLe16(p + 2 * (i + 1));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        text.push_back(unit);
    }
    return fU32ToUtf8(text);
}

// Code units before the first NUL within [begin, end); nothing when there is no NUL.
std::optional<std::size_t> fUnitsBeforeNul(const std::vector<std::uint8_t>& bytes, std::size_t begin,
                                           std::size_t end) {
    for (std::size_t at = begin; at + 2 <= end; at += 2)
        if (bytes[at] == 0 && bytes[at + 1] == 0) return (at - begin) / 2;
    return std::nullopt;
}

// One block: its header, key, value and the range of its children. Offsets are from the start of
// the resource, which is also what its 32-bit alignment counts from.
struct TBlock {
    std::string key;
    std::size_t end = 0;
    std::size_t valueStart = 0;
    std::size_t valueEnd = 0;
    std::size_t childrenStart = 0;
};

std::optional<TBlock> fBlockAt(const std::vector<std::uint8_t>& bytes, std::size_t start, std::size_t limit) {
    if (start > limit || limit - start < kBlockHeader) return std::nullopt;
    const std::size_t length = fLe16(bytes.data() + start);
    const std::size_t valueLength = fLe16(bytes.data() + start + 2);
    const std::uint16_t type = fLe16(bytes.data() + start + 4);
    if (length < kBlockHeader || length > limit - start) return std::nullopt;
    TBlock block;
    block.end = start + length;
    const std::size_t keyStart = start + kBlockHeader;
    const auto keyUnits = fUnitsBeforeNul(bytes, keyStart, block.end);
    if (!keyUnits) return std::nullopt;
    block.key = fUtf16ToUtf8(bytes.data() + keyStart, *keyUnits);
    block.valueStart = std::min(fAlign4(keyStart + 2 * (*keyUnits + 1)), block.end);
    // Text lengths count characters, but some writers count bytes: never beyond the block's end.
    const std::size_t valueBytes = type == kTypeText ? 2 * valueLength : valueLength;
    block.valueEnd = block.valueStart + std::min(valueBytes, block.end - block.valueStart);
    block.childrenStart = std::min(fAlign4(block.valueEnd), block.end);
    return block;
}

// The first child of parent whose key matches; kMalformed when a child before it is unsound.
TVersionLookup fChild(const std::vector<std::uint8_t>& bytes, const TBlock& parent, std::string_view key,
                      TBlock& child) {
    for (std::size_t at = parent.childrenStart; at < parent.end;) {
        // Zero bytes here are padding that some writers count into the parent's length.
        if (parent.end - at < kBlockHeader || fLe16(bytes.data() + at) == 0) break;
        const auto block = fBlockAt(bytes, at, parent.end);
        if (!block) return TVersionLookup::kMalformed;
        if (fSameIgnoringAsciiCase(block->key, key)) {
            child = *block;
            return TVersionLookup::kFound;
        }
        at = fAlign4(block->end);
    }
    return TVersionLookup::kMissing;
}

} // namespace

TVersionLookup fVersionString(const std::vector<std::uint8_t>& resource, std::string_view table,
                              std::string_view name, std::string& value) {
    const auto root = fBlockAt(resource, 0, resource.size());
    if (!root || !fSameIgnoringAsciiCase(root->key, "VS_VERSION_INFO")) return TVersionLookup::kMalformed;
    TBlock strings, tableBlock, entry;
    auto found = fChild(resource, *root, "StringFileInfo", strings);
    if (found == TVersionLookup::kFound) found = fChild(resource, strings, table, tableBlock);
    if (found == TVersionLookup::kFound) found = fChild(resource, tableBlock, name, entry);
    if (found != TVersionLookup::kFound) return found;
    // The stated value length is no guide here: writers state it in characters, in bytes, as 0, or
    // with a binary type; the text runs to its terminator, and never past its own block.
    const std::size_t units =
        fUnitsBeforeNul(resource, entry.valueStart, entry.end).value_or((entry.end - entry.valueStart) / 2);
    value = fUtf16ToUtf8(resource.data() + entry.valueStart, units);
    return TVersionLookup::kFound;
}

} // namespace qel
