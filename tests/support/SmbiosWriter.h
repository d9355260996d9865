#pragma once
// Builds SMBIOS data in memory: structures with their formatted part and strings, as the kernel
// exports the table, or with the 8-byte header of the firmware call in front.
#include <cstdint>
#include <string>
#include <vector>

namespace qel::test {

struct TMemoryDevice {
    std::uint16_t size = 0; // megabytes; 0x7FFF hands over to extendedSize
    std::uint16_t speed = 0;
    std::uint8_t type = 0;
    std::string maker; // string 1 when not empty
    std::uint32_t extendedSize = 0;
    // The formatted length the structure claims; the bytes written stop there too, or at 0x28.
    std::uint8_t length = 0x28;
};

class TSmbiosWriter {
  public:
    // A structure whose formatted part holds `formatted` after its 4-byte header (type, length,
    // handle) and claims `length` bytes; strings follow, the set ended by a second NUL.
    TSmbiosWriter& pStructure(std::uint8_t type, std::uint8_t length,
                              const std::vector<std::uint8_t>& formatted,
                              const std::vector<std::string>& strings);
    TSmbiosWriter& pMemoryDevice(const TMemoryDevice& device);
    // A BIOS information structure (type 0) with strings, to be walked past.
    TSmbiosWriter& pBiosInformation();

    const std::vector<std::uint8_t>& fTable() const { return table_; }
    // The table behind the header: calling method 0, SMBIOS 3.2, the table's length.
    std::vector<std::uint8_t> fRaw() const;

  private:
    std::vector<std::uint8_t> table_;
    std::uint16_t nextHandle_ = 0;
};

} // namespace qel::test
