// Hostile SMBIOS data for the memory-module walk: whatever its lengths claim, it must stay inside the
// bytes it is given, end, and give one entry per memory device or the one empty entry.
#include "sysinfo/RamModules.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> raw(data, size);
    const qel::TRamInfoList modules = qel::fRamModules(raw);
    if (modules.empty() != raw.empty()) __builtin_trap();
    // Every structure takes at least two bytes (the NULs that end it).
    if (size > qel::kSmbiosHeaderSize && modules.size() > (size - qel::kSmbiosHeaderSize) / 2 + 1)
        __builtin_trap();
    for (const qel::TRamModuleInfo& module : modules)
        if (module.SizeMB < 0 || module.SpeedMHz < 0 || module.SpeedMHz > 0xFFFF) __builtin_trap();
    if (qel::fRamInfo(raw) != qel::fRamInfo(modules)) __builtin_trap();
    // Strings of a structure starting anywhere, by any number.
    for (std::size_t at = 0; at < size && at < 64; ++at)
        for (int number : {0, 1, 2, 255})
            (void)qel::fSmbiosString(raw.subspan(at), static_cast<std::uint8_t>(number));
    return 0;
}
