/*
 * Appends SMBIOS structures to one growing byte table, in call order. The device and BIOS methods
 * prepare formatted bytes and string numbers, then go through pStructure, which adds the header,
 * the next handle and the strings. fRaw copies the table as it stands, so it belongs after the
 * last structure.
 */
#include "support/SmbiosWriter.h"

#include <algorithm>

namespace qel::test {
namespace {

void pPutLittleEndian(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

TSmbiosWriter& TSmbiosWriter::pStructure(std::uint8_t type, std::uint8_t length,
                                         const std::vector<std::uint8_t>& formatted,
                                         const std::vector<std::string>& strings) {
    table_.push_back(type);
    // The claimed length is written as given and not compared with formatted, so a test can make
    // the two disagree.
    table_.push_back(length);
    table_.push_back(static_cast<std::uint8_t>(nextHandle_));
    table_.push_back(static_cast<std::uint8_t>(nextHandle_ >> 8));
    ++nextHandle_;
    table_.insert(table_.end(), formatted.begin(), formatted.end());
    for (const std::string& text : strings) {
        table_.insert(table_.end(), text.begin(), text.end());
        table_.push_back(0);
    }
    // A structure without strings still ends with two NULs.
    if (strings.empty()) table_.push_back(0);
    table_.push_back(0);
    return *this;
}

TSmbiosWriter& TSmbiosWriter::pMemoryDevice(const TMemoryDevice& device) {
    // Offsets count from the start of the structure here, so the first 4 bytes only stand in for
    // the header that pStructure writes.
    std::vector<std::uint8_t> formatted(0x28, 0);
    pPutLittleEndian(formatted, 0x0C, device.size, 2);
    formatted[0x12] = device.type;
    pPutLittleEndian(formatted, 0x15, device.speed, 2);
    formatted[0x17] = device.maker.empty() ? 0 : 1;
    pPutLittleEndian(formatted, 0x1C, device.extendedSize, 4);
    // Cut to the claimed length, but not below the 4 bytes the erase takes away: length 0x15
    // leaves 17 bytes, length 2 leaves none.
    formatted.resize(std::max<std::size_t>(4, std::min<std::size_t>(device.length, formatted.size())));
    formatted.erase(formatted.begin(), formatted.begin() + 4);
    std::vector<std::string> strings;
    if (!device.maker.empty()) strings.push_back(device.maker);
    return pStructure(17, device.length, formatted, strings);
}

TSmbiosWriter& TSmbiosWriter::pBiosInformation() {
    // Unlike in pMemoryDevice, indexes start behind the header: index 4 is offset 8 of the
    // structure.
    std::vector<std::uint8_t> formatted(0x18 - 4, 0);
    formatted[0] = 1; // vendor: string 1
    formatted[1] = 2; // version: string 2
    formatted[4] = 3; // release date: string 3
    return pStructure(0, 0x18, formatted, {"Firmware Vendor", "1.02", "01/15/2024"});
}

std::vector<std::uint8_t> TSmbiosWriter::fRaw() const {
    std::vector<std::uint8_t> raw(8, 0);
    raw[1] = 3;
    raw[2] = 2;
    pPutLittleEndian(raw, 4, static_cast<std::uint32_t>(table_.size()), 4);
    raw.insert(raw.end(), table_.begin(), table_.end());
    return raw;
}

} // namespace qel::test
