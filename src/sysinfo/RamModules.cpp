#include "sysinfo/RamModules.h"

#include "common/Windows1250.h"

#include <algorithm>
#include <exception>
#include <string_view>

namespace qel {
namespace {

constexpr std::uint8_t kMemoryDevice = 17;
constexpr std::size_t kSizeAt = 0x0C;
constexpr std::size_t kTypeAt = 0x12;
constexpr std::size_t kSpeedAt = 0x15;
constexpr std::size_t kManufacturerAt = 0x17;
constexpr std::size_t kExtendedSizeAt = 0x1C;
// A module of 32 GiB or more does not fit the 16-bit size; the firmware then writes this and the
// real size in megabytes into the extended size (bit 31 reserved).
constexpr std::uint32_t kSizeExtended = 0x7FFF;
constexpr std::uint32_t kSizeUnknown = 0xFFFF;

std::size_t fFormattedLength(std::span<const std::uint8_t> structure) {
    return structure.size() < 2 ? 0 : structure[1];
}

// Whether a field lies wholly inside the formatted part and the data.
bool fHasField(std::span<const std::uint8_t> structure, std::size_t offset, std::size_t bytes) {
    return offset + bytes <= std::min(fFormattedLength(structure), structure.size());
}

// Little-endian field of a structure; 0 when it lies beyond the formatted part or the data.
std::uint32_t fField(std::span<const std::uint8_t> structure, std::size_t offset, std::size_t bytes) {
    if (!fHasField(structure, offset, bytes)) return 0;
    std::uint32_t value = 0;
    for (std::size_t i = bytes; i-- > 0;)
        value = (value << 8) | structure[offset + i];
    return value;
}

TRamModuleInfo fMemoryDevice(std::span<const std::uint8_t> structure) {
    TRamModuleInfo module;
    std::uint32_t size = fField(structure, kSizeAt, 2);
    // Older firmware has no extended size: the 16-bit value is then the size as stored.
    if (size == kSizeExtended && fHasField(structure, kExtendedSizeAt, 4))
        size = fField(structure, kExtendedSizeAt, 4) & 0x7FFFFFFF;
    module.SizeMB = size == kSizeUnknown ? 0 : static_cast<std::int32_t>(size);
    module.SpeedMHz = static_cast<std::int32_t>(fField(structure, kSpeedAt, 2));
    module.Manufacturer =
        fSmbiosString(structure, static_cast<std::uint8_t>(fField(structure, kManufacturerAt, 1)));
    module.RamType = fRamTypeName(static_cast<std::uint8_t>(fField(structure, kTypeAt, 1)));
    return module;
}

// Where the next structure begins: past the formatted part and the double NUL that ends the strings;
// the data's size when either runs off its end.
std::size_t fNextStructure(std::span<const std::uint8_t> data, std::size_t at) {
    const std::size_t formattedLength = fFormattedLength(data.subspan(at));
    if (formattedLength >= data.size() - at) return data.size();
    for (std::size_t i = at + formattedLength; i + 1 < data.size(); ++i)
        if (data[i] == 0 && data[i + 1] == 0) return i + 2;
    return data.size();
}

} // namespace

TRamInfoList fRamModules(std::span<const std::uint8_t> raw) {
    TRamInfoList modules;
    if (raw.empty()) return modules;
    // One empty entry stands until the first memory device takes its place.
    modules.resize(1);
    std::size_t count = 0;
    for (std::size_t at = kSmbiosHeaderSize; at < raw.size(); at = fNextStructure(raw, at)) {
        const std::span<const std::uint8_t> structure = raw.subspan(at);
        if (structure[0] != kMemoryDevice) continue;
        ++count;
        modules.resize(count);
        modules[count - 1] = fMemoryDevice(structure);
    }
    return modules;
}

std::string fSmbiosString(std::span<const std::uint8_t> structure, std::uint8_t number) {
    if (number == 0) return {};
    std::size_t at = fFormattedLength(structure);
    for (std::uint8_t index = 1; at < structure.size() && structure[at] != 0; ++index) {
        const auto end = std::find(structure.begin() + static_cast<std::ptrdiff_t>(at), structure.end(), 0);
        const auto length = static_cast<std::size_t>(end - structure.begin()) - at;
        if (index == number) {
            const std::string_view text(reinterpret_cast<const char*>(structure.data() + at), length);
            return fWindows1250Decode(text, TUnassignedByte::Replacement);
        }
        at += length + 1;
    }
    return {};
}

std::string fRamTypeName(std::uint8_t type) {
    switch (type) {
    case 0x0F:
        return "SDRAM";
    case 0x12:
        return "DDR";
    case 0x13:
        return "DDR2";
    case 0x18:
        return "DDR3";
    case 0x1A:
        return "DDR4";
    case 0x22:
        return "DDR5";
    default:
        return std::to_string(type);
    }
}

std::string fRamInfo(const TRamInfoList& modules) {
    std::string out;
    for (const TRamModuleInfo& module : modules) {
        if (!out.empty()) out += ", ";
        if (module.SizeMB == 0)
            out += "X";
        else
            out += std::to_string(module.SizeMB) + "-" + std::to_string(module.SpeedMHz) + "-" +
                   module.RamType + "-" + module.Manufacturer;
    }
    return out;
}

std::string fRamInfo(std::span<const std::uint8_t> raw) {
    try {
        return fRamInfo(fRamModules(raw));
    } catch (const std::exception&) {
        return "x";
    }
}

} // namespace qel
