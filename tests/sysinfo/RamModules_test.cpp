/*
 * Turns hand-built SMBIOS data into memory module lists and checks the text made of them. A case
 * builds its bytes with TSmbiosWriter, some are then cut short or given a false length, and
 * fRamInfo must return the expected text: size, speed, type and maker joined by dashes, with
 * modules separated by a comma. An empty slot, and data without a memory device, both show as X,
 * while no data at all gives an empty text. The later tests call the parts one at a time:
 * fRamModules for the entries behind the text, fSmbiosString for strings by number and
 * fRamTypeName for type codes.
 */
#include "support/SmbiosWriter.h"
#include "sysinfo/RamModules.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace qel {
namespace {

using test::TMemoryDevice;
using test::TSmbiosWriter;
using TBytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kDdr4 = 26;
constexpr std::uint8_t kDdr5 = 34;
// Size in MB, speed in MHz, type code and maker, in the order they appear in the text.
const TMemoryDevice kModule8G{8192, 2666, kDdr4, "Samsung"};
const TMemoryDevice kEmptySlot{0, 0, 2, ""};

// The table cut right after the first `count` bytes of the structure that starts at `structureAt`.
TBytes fCut(TBytes raw, std::size_t structureAt, std::size_t count) {
    // Only the tail goes; the bytes in front, the header included, stay as they were written for
    // the full table.
    raw.resize(structureAt + count);
    return raw;
}

// Where a device appended after `before` begins inside the raw data.
std::size_t fStartAfter(const TSmbiosWriter& before) {
    // Must be called before the next device is appended, because the writer grows in place and its
    // table size would then include that device.
    return kSmbiosHeaderSize + before.fTable().size();
}

struct TRamCase {
    const char* name;
    // A function rather than stored bytes, so a case can take several steps to build its data and
    // does so when its test runs.
    std::function<TBytes()> raw;
    std::string expected;
};

// GoogleTest picks this up to print the parameter by name; otherwise a failure would show the raw
// bytes of the struct.
void PrintTo(const TRamCase& c, std::ostream* os) {
    *os << c.name;
}

const TRamCase kRamCases[] = {
    {"FilledAndEmptySlot",
     [] {
         // The BIOS structure is stepped over and adds nothing; the slot of size 0 becomes X in
         // its own place.
         return TSmbiosWriter().pBiosInformation().pMemoryDevice(kModule8G).pMemoryDevice(kEmptySlot).fRaw();
     },
     "8192-2666-DDR4-Samsung, X"},
    {"ModulesInTableOrder",
     [] {
         // The order is that of the table, not of size or speed, and the BIOS structure in between
         // must not end the walk.
         return TSmbiosWriter()
             .pMemoryDevice({4096, 1600, 24, "Kingston"})
             .pBiosInformation()
             .pMemoryDevice({2048, 800, 19, "Hynix"})
             .pMemoryDevice({512, 133, 15, "Micron"})
             .fRaw();
     },
     "4096-1600-DDR3-Kingston, 2048-800-DDR2-Hynix, 512-133-SDRAM-Micron"},
    {"UnnamedTypeInDecimal",
     [] {
         // Code 30 has no name here, so the number itself takes the place of the type.
         return TSmbiosWriter().pMemoryDevice({8192, 2666, 30, "Maker"}).fRaw();
     },
     "8192-2666-30-Maker"},
    {"MakerKeptAsStoredInWindows1250",
     [] {
         // Byte 8A is Š in Windows-1250 and becomes C5 A0 in UTF-8. The two trailing spaces stay,
         // as the maker is not trimmed.
         return TSmbiosWriter()
             .pMemoryDevice({1024, 400, 18,
                             "\x8A"
                             "koda  "})
             .fRaw();
     },
     "1024-400-DDR-\xC5\xA0koda  "},
    {"UnassignedByteOfTheCodePage",
     [] {
         // Byte 81 has no character in Windows-1250 and becomes U+FFFD, EF BF BD in UTF-8. The
         // literals are split before B because B is a hex digit and would be read as part of the
         // escape.
         return TSmbiosWriter()
             .pMemoryDevice({1024, 400, 18,
                             "A\x81"
                             "B"})
             .fRaw();
     },
     "1024-400-DDR-A\xEF\xBF\xBD"
     "B"},
    {"NoMakerString",
     [] {
         // A nonzero size is enough to make a module: speed 0 is printed as it is and the missing
         // maker leaves a trailing dash.
         return TSmbiosWriter().pMemoryDevice({1024, 0, 18, ""}).fRaw();
     },
     "1024-0-DDR-"},
    {"NoMemoryDevices", [] { return TSmbiosWriter().pBiosInformation().fRaw(); }, "X"},
    {"HeaderOnly", [] { return TSmbiosWriter().fRaw(); }, "X"},
    {"ShortHeader",
     [] {
         // Three bytes are too few for the header, yet they are not "no data", so the answer is X
         // and not the empty text.
         return TBytes{0, 3, 2};
     },
     "X"},
    {"NoData", [] { return TBytes{}; }, ""},
    {"UnknownSize",
     [] {
         // FFFFh marks an unknown size and is treated like an empty slot, not as 65535 MB.
         return TSmbiosWriter().pMemoryDevice({0xFFFF, 2666, kDdr4, "Samsung"}).fRaw();
     },
     "X"},
    {"ExtendedSize",
     [] {
         // 7FFFh in the size field sends the reader to the extended size, here 32768.
         TMemoryDevice big{0x7FFF, 4800, kDdr5, "Samsung"};
         big.extendedSize = 32768;
         return TSmbiosWriter().pMemoryDevice(big).fRaw();
     },
     "32768-4800-DDR5-Samsung"},
    {"ExtendedSizeReservedBitIgnored",
     [] {
         TMemoryDevice big{0x7FFF, 4800, kDdr5, "Samsung"};
         // The top bit is reserved and masked out: 80010000h is read as 10000h, which is 65536.
         big.extendedSize = 0x80000000u | 65536;
         return TSmbiosWriter().pMemoryDevice(big).fRaw();
     },
     "65536-4800-DDR5-Samsung"},
    // Firmware older than the extended size stores 32 GiB as 7FFFh, which is its size as stored.
    {"ExtendedSizeBeyondFormattedPart",
     [] {
         TMemoryDevice old{0x7FFF, 4800, kDdr5, "Samsung"};
         old.extendedSize = 32768;
         old.length = 0x1C;
         return TSmbiosWriter().pMemoryDevice(old).fRaw();
     },
     "32767-4800-DDR5-Samsung"},
    {"ExtendedSizePartlyInsideFormattedPart",
     [] {
         TMemoryDevice old{0x7FFF, 4800, kDdr5, "Samsung"};
         old.extendedSize = 32768;
         // The extended size takes offsets 1Ch to 1Fh, so a length of 1Fh covers three of its four
         // bytes. A partly covered field counts as absent and the 32767 of the size field stands.
         old.length = 0x1F;
         return TSmbiosWriter().pMemoryDevice(old).fRaw();
     },
     "32767-4800-DDR5-Samsung"},
    {"FieldsBeyondFormattedPartReadZero",
     [] {
         TMemoryDevice shortDevice = kModule8G;
         shortDevice.length = 0x13; // size and type, but neither speed nor the maker's string number
         return TSmbiosWriter().pMemoryDevice(shortDevice).fRaw();
     },
     "8192-0-DDR4-"},
    {"TruncatedInsideFormattedPart",
     [] {
         TSmbiosWriter writer;
         writer.pMemoryDevice(kModule8G);
         const std::size_t second = fStartAfter(writer);
         // 14h bytes keep the size and the type at 12h but end before the speed at 15h, which
         // gives 4096-0-DDR4 and no maker.
         return fCut(writer.pMemoryDevice({4096, 2400, kDdr4, "Hynix"}).fRaw(), second, 0x14);
     },
     "8192-2666-DDR4-Samsung, 4096-0-DDR4-"},
    {"TruncatedInsideMakerString",
     [] {
         TSmbiosWriter writer;
         writer.pMemoryDevice(kModule8G);
         const std::size_t second = fStartAfter(writer);
         // The whole formatted part of 28h bytes plus three characters, so the maker ends with the
         // data as Hyn.
         return fCut(writer.pMemoryDevice({4096, 2400, kDdr4, "Hynix"}).fRaw(), second, 0x28 + 3);
     },
     "8192-2666-DDR4-Samsung, 4096-2400-DDR4-Hyn"},
    {"TruncatedAfterTypeByte",
     [] {
         TSmbiosWriter writer;
         writer.pMemoryDevice(kModule8G);
         const std::size_t second = fStartAfter(writer);
         // One byte still says that a memory device starts here; its size reads as 0, hence the X.
         return fCut(writer.pMemoryDevice(kModule8G).fRaw(), second, 1);
     },
     "8192-2666-DDR4-Samsung, X"},
    {"LengthPastTheEnd",
     [] {
         TMemoryDevice lying = kModule8G;
         // Strings are looked for after the stated length, which lies beyond the data, so the
         // maker is empty while the fields in front are still read.
         lying.length = 0xFF; // the data hold 0x28 bytes of it and the string
         return TSmbiosWriter().pMemoryDevice(lying).fRaw();
     },
     "8192-2666-DDR4-"},
    {"LengthPastTheEndHidesLaterStructures",
     [] {
         TMemoryDevice lying = kModule8G;
         lying.length = 0xFF;
         // The next structure is sought behind the stated 255 bytes, so the walk ends before it
         // can see the two good devices.
         return TSmbiosWriter().pMemoryDevice(lying).pMemoryDevice(kModule8G).pMemoryDevice(kModule8G).fRaw();
     },
     "8192-2666-DDR4-"},
    {"StringsWithoutEnd",
     [] {
         TBytes raw = TSmbiosWriter().pBiosInformation().fRaw();
         raw.resize(raw.size() - 2); // the BIOS strings' final NULs
         return raw;
     },
     "X"},
    {"ZeroLengthStructures", [] { return TBytes(kSmbiosHeaderSize + 64, 0); }, "X"},
};

class RamInfo : public testing::TestWithParam<TRamCase> {};

TEST_P(RamInfo, FromRawData) {
    // Kept in a variable because the span only points at the bytes and does not own them.
    const TBytes raw = GetParam().raw();
    EXPECT_EQ(fRamInfo(std::span<const std::uint8_t>(raw)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Smbios, RamInfo, testing::ValuesIn(kRamCases),
                         [](const testing::TestParamInfo<TRamCase>& param) { return param.param.name; });

TEST(RamModules, EntryFields) {
    const TBytes raw = TSmbiosWriter().pMemoryDevice(kModule8G).pMemoryDevice(kEmptySlot).fRaw();
    const TRamInfoList modules = fRamModules(raw);
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0].SizeMB, 8192);
    EXPECT_EQ(modules[0].SpeedMHz, 2666);
    EXPECT_EQ(modules[0].RamType, "DDR4");
    EXPECT_EQ(modules[0].Manufacturer, "Samsung");
    // The empty slot is an entry of its own in the list; only the joined text turns it into X.
    EXPECT_EQ(modules[1].SizeMB, 0);
    EXPECT_EQ(modules[1].Manufacturer, "");
}

TEST(SmbiosString, ByNumber) {
    const TBytes table = TSmbiosWriter().pBiosInformation().fTable();
    const std::span<const std::uint8_t> structure(table);
    // Numbers start at 1 and 0 means no string. The BIOS structure has three strings, so 4 and 255
    // find nothing and give an empty text.
    EXPECT_EQ(fSmbiosString(structure, 0), "");
    EXPECT_EQ(fSmbiosString(structure, 1), "Firmware Vendor");
    EXPECT_EQ(fSmbiosString(structure, 3), "01/15/2024");
    EXPECT_EQ(fSmbiosString(structure, 4), "");
    EXPECT_EQ(fSmbiosString(structure, 255), "");
    // One byte does not even reach the structure's length field.
    EXPECT_EQ(fSmbiosString(structure.first(1), 1), "");
}

TEST(RamTypeName, NamedAndNumbered) {
    // The codes are int so that a failure prints them as numbers; a uint8_t would be streamed as a
    // character.
    const std::pair<int, const char*> cases[] = {{15, "SDRAM"}, {18, "DDR"},  {19, "DDR2"},
                                                 {24, "DDR3"},  {26, "DDR4"}, {34, "DDR5"},
                                                 {30, "30"},    {0, "0"},     {255, "255"}};
    for (const auto& [type, name] : cases)
        EXPECT_EQ(fRamTypeName(static_cast<std::uint8_t>(type)), name) << type;
}

} // namespace
} // namespace qel
