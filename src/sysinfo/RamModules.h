#pragma once
// The memory modules of the installation report, read from raw SMBIOS data: an 8-byte header
// (calling method, major and minor version, DMI revision, 32-bit table length) and the structures.
// The walk trusts no length inside the data and never reads past its end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qel {

inline constexpr std::size_t kSmbiosHeaderSize = 8;

struct TRamModuleInfo {
    std::int32_t SizeMB = 0;   // 0: an empty slot or a size the firmware does not give
    std::int32_t SpeedMHz = 0; // 0: unknown
    std::string Manufacturer;
    std::string RamType;
};

using TRamInfoList = std::vector<TRamModuleInfo>;

// One entry per memory device (type 17) in table order. No data gives an empty list; data without a
// memory device gives one empty entry.
TRamInfoList fRamModules(std::span<const std::uint8_t> raw);

// String number `number` of a structure; structure runs from the structure's type byte to the end of
// the data. 0, or a number beyond the structure's strings, gives the empty text. The firmware's bytes
// are read as windows-1250.
std::string fSmbiosString(std::span<const std::uint8_t> structure, std::uint8_t number);

// "SDRAM", "DDR", "DDR2", "DDR3", "DDR4", "DDR5" for their SMBIOS codes, any other code in decimal.
std::string fRamTypeName(std::uint8_t type);

// "8192-2666-DDR4-Maker, X": size-speed-type-maker per module, "X" for an empty slot.
std::string fRamInfo(const TRamInfoList& modules);
// The same over raw data; "x" when the gathering fails.
std::string fRamInfo(std::span<const std::uint8_t> raw);

} // namespace qel
