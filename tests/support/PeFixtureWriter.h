#pragma once
// Builds small PE32 and PE32+ images in memory whose version resource holds the given string
// tables, with switches for the damaged and lying forms a reader must survive.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qel::test {

struct TVersionString {
    std::string name;
    std::string value; // UTF-8, written as UTF-16LE with its terminator
};

struct TStringTable {
    std::string key; // language and code page, such as "041B04E2"
    std::vector<TVersionString> strings;
};

enum class TPeFault {
    kNone,
    kWrongMz,                 // the DOS signature is not "MZ"
    kPeOffsetBeyondFile,      // e_lfanew points far past the end
    kWrongPeSignature,        // "PE\0\1" instead of "PE\0\0"
    kWrongMagic,              // optional header magic of neither PE32 nor PE32+
    kFewDataDirectories,      // NumberOfRvaAndSizes leaves out the resource directory
    kResourceOutsideSections, // the resource directory's RVA lies in no section
    kSectionBeyondFile,       // the resource section claims more raw bytes than the file has
    kNoVersionType,           // the only resource type is an icon, not RT_VERSION
    kDirectoryCycle,          // the language level points back to the root directory
    kDataRvaOutsideSections,  // the data entry's RVA lies in no section
    kDataSizeBeyondSection,   // the data entry claims more bytes than its section holds
    kRootLengthBeyondData,    // VS_VERSIONINFO claims to be longer than the resource data
    kRootKeyWrong,            // the root block is not keyed "VS_VERSION_INFO"
    kTableLengthBeyondParent, // the first string table claims more than its StringFileInfo
};

// One version resource of the resource directory: its name (an ID) and language, and the string
// tables of its StringFileInfo.
struct TVersionResource {
    std::uint16_t nameId = 1;
    std::uint16_t language = 0x041B;
    std::vector<TStringTable> tables;
};

// How the header of each string value states its value: wType and wValueLength.
enum class TValueHeader {
    kText,        // wType 1, length in characters with the terminator, as the format says
    kTextBytes,   // wType 1, length in bytes, as some writers do
    kTextZero,    // wType 1, length 0
    kBinaryChars, // wType 0 (binary), length in characters: read as bytes it covers half the text
    kTextShort,   // wType 1, length of the first three characters only
};

struct TPeSpec {
    bool pe32plus = false;
    std::vector<TStringTable> tables; // the children of StringFileInfo
    // Several version resources, in this directory order (names grouped in order of first
    // appearance); empty means one resource, ID 1 in Slovak, holding tables.
    std::vector<TVersionResource> resources;
    bool stringFileInfo = true; // false: the root holds only VarFileInfo
    TValueHeader valueHeader = TValueHeader::kText;
    TPeFault fault = TPeFault::kNone;
};

struct TPeImage {
    std::string bytes;
    std::size_t sectionTable = 0;  // offset of the section table
    std::size_t resourceStart = 0; // offset of the resource directory
    std::size_t versionStart = 0;  // offset of the first VS_VERSIONINFO block
    std::size_t versionEnd = 0;
};

TPeImage fPeImage(const TPeSpec& spec);

// A sound image whose block "041B04E2" holds CompanyName, FileVersion and FileDatum;
// an empty fileDatum leaves that value out.
std::string fPeWithVersion(const std::string& fileVersion, const std::string& fileDatum,
                           bool pe32plus = false);

} // namespace qel::test
