/*
 * Formats the operating system's name, version and build into one line and checks it for Windows
 * and Linux. The Windows cases hand registry-style values straight to fWindowsVersion. The Linux
 * tests first parse os-release text with fOsReleaseValues, then let fLinuxVersionValues turn it,
 * with the kernel release and machine name, into the same kind of values, so both systems share
 * one formatter. The last two tests check the text parsers alone: os-release quoting and the
 * processor's model name from cpuinfo.
 */
#include "sysinfo/LinuxVersionValues.h"
#include "sysinfo/WindowsVersion.h"

#include <gtest/gtest.h>

#include <ostream>

namespace qel {
namespace {

struct TVersionCase {
    const char* name;
    // Only the values a case needs; a name left out stands for a value absent from the registry.
    TVersionValues values;
    std::string expected;
};

void PrintTo(const TVersionCase& c, std::ostream* os) {
    *os << c.name;
}

// DisplayVersion wins over ReleaseId, so the first case shows 22H2 and not 2009; with neither, the
// build follows the product name directly. The build number comes from CurrentBuild, 19045, not
// from the 19041 in BuildLabEx, and a missing UBR counts as 0. Each "Service Pack" in CSDVersion
// shrinks to SP, whatever its letter case. The text ends in -32bit unless BuildLabEx names a
// 64-bit build, so a missing BuildLabEx counts as 32-bit. With no values at all the fixed parts
// remain, leading space included.
const TVersionCase kVersionCases[] = {
    {"DisplayVersion",
     {{"ProductName", "Windows 10 Pro"},
      {"DisplayVersion", "22H2"},
      {"ReleaseId", "2009"},
      {"CurrentBuild", "19045"},
      {"UBR", "4291"},
      {"BuildLabEx", "19041.1.amd64fre.vb_release.191206-1406"}},
     "Windows 10 Pro 22H2 (Build 19045.4291)"},
    {"ReleaseIdOnly",
     {{"ProductName", "Windows 10 Enterprise"},
      {"ReleaseId", "1809"},
      {"CurrentBuild", "17763"},
      {"UBR", "5329"},
      {"BuildLabEx", "17763.1.AMD64FRE.rs5_release.180914-1434"}},
     "Windows 10 Enterprise 1809 (Build 17763.5329)"},
    {"NeitherDisplayVersionNorReleaseId",
     {{"ProductName", "Windows 8.1 Pro"},
      {"CurrentBuild", "9600"},
      {"UBR", "20778"},
      {"BuildLabEx", "9600.20778.amd64fre.winblue_ltsb_escrow.230128-1700"}},
     "Windows 8.1 Pro (Build 9600.20778)"},
    {"ServicePackWithoutUbr",
     {{"ProductName", "Windows 7 Professional"},
      {"CurrentBuild", "7601"},
      {"CSDVersion", "Service Pack 1"},
      {"BuildLabEx", "7601.24214.amd64fre.win7sp1_ldr_escrow.180801-1700"}},
     "Windows 7 Professional SP1 (Build 7601.0)"},
    {"ServicePackInAnyCase",
     {{"ProductName", "Windows Vista Business"},
      {"CurrentBuild", "6002"},
      {"CSDVersion", "SERVICE PACK 2, service pack 2a"},
      {"BuildLabEx", "6002.18005.amd64fre.lh_sp2rtm.090410-1830"}},
     "Windows Vista Business SP2, SP2a (Build 6002.0)"},
    {"ThirtyTwoBitBuild",
     {{"ProductName", "Windows 10 Home"},
      {"DisplayVersion", "22H2"},
      {"CurrentBuild", "19045"},
      {"UBR", "3803"},
      {"BuildLabEx", "19041.1.x86fre.vb_release.191206-1406"}},
     "Windows 10 Home 22H2 (Build 19045.3803)-32bit"},
    {"NoBuildLabIsThirtyTwoBit",
     {{"ProductName", "Windows XP"}, {"CurrentBuild", "2600"}},
     "Windows XP (Build 2600.0)-32bit"},
    {"EmptyKey", {}, " (Build .0)-32bit"},
};

class WindowsVersion : public testing::TestWithParam<TVersionCase> {};

TEST_P(WindowsVersion, FromVersionValues) {
    EXPECT_EQ(fWindowsVersion(GetParam().values), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Registry, WindowsVersion, testing::ValuesIn(kVersionCases),
                         [](const testing::TestParamInfo<TVersionCase>& param) { return param.param.name; });

// The delimiter os is needed because the text contains a parenthesis followed by a quote, which
// would end a plain raw string. PRETTY_NAME and VERSION carry the codename, so a result of "Debian
// GNU/Linux 12" shows that NAME and VERSION_ID were used.
constexpr std::string_view kDebianOsRelease = R"os(PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"
NAME="Debian GNU/Linux"
VERSION_ID="12"
VERSION="12 (bookworm)"
VERSION_CODENAME=bookworm
ID=debian
HOME_URL="https://www.debian.org/"
)os";

TEST(LinuxVersion, FromOsReleaseAndUname) {
    const TVersionValues osRelease = fOsReleaseValues(kDebianOsRelease);
    // The kernel release counts up to its first dash: 6.1.0-18-amd64 gives 6.1.0, and the last .0
    // stands where Windows has its UBR. The machine name decides the width: x86_64 and aarch64 are
    // 64-bit, i686 and armv7l get -32bit.
    const struct {
        std::string_view release, machine, expected;
    } cases[] = {
        {"6.1.0-18-amd64", "x86_64", "Debian GNU/Linux 12 (Build 6.1.0.0)"},
        {"6.1.0-18-arm64", "aarch64", "Debian GNU/Linux 12 (Build 6.1.0.0)"},
        {"6.1.0-18-686-pae", "i686", "Debian GNU/Linux 12 (Build 6.1.0.0)-32bit"},
        {"6.1.85", "armv7l", "Debian GNU/Linux 12 (Build 6.1.85.0)-32bit"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fWindowsVersion(fLinuxVersionValues(osRelease, c.release, c.machine)), c.expected)
            << c.machine;
}

TEST(LinuxVersion, RollingReleaseWithoutVersionId) {
    // Without VERSION_ID the build follows the name directly; BUILD_ID is not used in its place.
    const TVersionValues osRelease = fOsReleaseValues("NAME=\"Arch Linux\"\nBUILD_ID=rolling\n");
    EXPECT_EQ(fWindowsVersion(fLinuxVersionValues(osRelease, "6.8.2-arch2-1", "x86_64")),
              "Arch Linux (Build 6.8.2.0)");
}

TEST(OsRelease, QuotingAndComments) {
    // The last line has no newline and must still be read. The carriage return after the NAME line
    // belongs to the line end, not to the value.
    const TVersionValues values = fOsReleaseValues("# a comment\n"
                                                   "NAME='Single \"quoted\"'\r\n"
                                                   "VERSION_ID=\"1.0 \\\"beta\\\" \\\\ \\$x\"\n"
                                                   "\n"
                                                   "ID=plain\n"
                                                   "BROKEN LINE\n"
                                                   "EMPTY=\n"
                                                   "HALF=\"open");
    // Single quotes keep the double quotes inside them; within double quotes a backslash before a
    // quote, a backslash or a dollar sign is dropped. The comment, the blank line and the line
    // without an equals sign give no entry, while EMPTY gives one with an empty value. HALF has no
    // closing quote, so its opening one stays part of the value.
    const TVersionValues expected = {{"NAME", "Single \"quoted\""},
                                     {"VERSION_ID", "1.0 \"beta\" \\ $x"},
                                     {"ID", "plain"},
                                     {"EMPTY", ""},
                                     {"HALF", "\"open"}};
    EXPECT_EQ(values, expected);
}

TEST(CpuInfo, FirstModelName) {
    // The key must match as a whole: the "model" line comes first and would give 113 if a prefix
    // were enough. The padding around the name is trimmed and the second processor's name is
    // ignored.
    constexpr std::string_view kCpuInfo = "processor\t: 0\n"
                                          "vendor_id\t: AuthenticAMD\n"
                                          "model\t\t: 113\n"
                                          "model name\t:   AMD Ryzen 5 3600 6-Core Processor  \n"
                                          "processor\t: 1\n"
                                          "model name\t: Second\n";
    EXPECT_EQ(fCpuInfoModelName(kCpuInfo), "AMD Ryzen 5 3600 6-Core Processor");
    // ARM kernels may list no model name; the result is then empty, as it is for empty input.
    EXPECT_EQ(fCpuInfoModelName("processor\t: 0\nBogoMIPS\t: 108.00\nCPU implementer\t: 0x41\n"), "");
    EXPECT_EQ(fCpuInfoModelName(""), "");
}

} // namespace
} // namespace qel
