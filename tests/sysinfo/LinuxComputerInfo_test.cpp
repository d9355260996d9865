#include "support/SmbiosWriter.h"
#include "support/TempDir.h"
#include "sysinfo/LinuxComputerInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include <sys/utsname.h>
#include <unistd.h>

namespace qel {
namespace {

using test::TSmbiosWriter;
using test::TTempDir;

std::string fBytesText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Files that exist nowhere, so only what a test writes is read.
TLinuxInfoFiles fFilesIn(const TTempDir& dir) {
    return {{dir.folder() + "etc/os-release", dir.folder() + "usr/lib/os-release"},
            dir.folder() + "cpuinfo",
            dir.folder() + "DMI"};
}

TEST(LinuxComputerInfo, SystemFromTheFirstReadableOsRelease) {
    TTempDir dir;
    const TLinuxComputerInfo info(fFilesIn(dir));
    EXPECT_EQ(info.fWindowsVersion(), "") << "no os-release is like a version key that cannot be opened";

    dir.write("usr/lib/os-release", "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n");
    utsname system{};
    ASSERT_EQ(uname(&system), 0);
    const std::string release = system.release;
    const std::string build = release.substr(0, release.find('-'));
    const std::string version = info.fWindowsVersion();
    EXPECT_TRUE(version == "Debian GNU/Linux 12 (Build " + build + ".0)" ||
                version == "Debian GNU/Linux 12 (Build " + build + ".0)-32bit")
        << version;

    dir.write("etc/os-release", "NAME=Other\n");
    EXPECT_EQ(info.fWindowsVersion().rfind("Other (Build " + build + ".0)", 0), 0u);
}

TEST(LinuxComputerInfo, ProcessorFromCpuInfo) {
    TTempDir dir;
    const TLinuxComputerInfo info(fFilesIn(dir));
    EXPECT_TRUE(std::regex_match(info.fProcessorInfo(), std::regex(R"(x \([1-9][0-9]*\))")))
        << info.fProcessorInfo();
    dir.write("cpuinfo", "processor\t: 0\nmodel name\t:  Sample CPU 3000\n");
    EXPECT_TRUE(std::regex_match(info.fProcessorInfo(), std::regex(R"(Sample CPU 3000 \([1-9][0-9]*\))")))
        << info.fProcessorInfo();
}

TEST(LinuxComputerInfo, MemoryModulesFromTheDmiTable) {
    TTempDir dir;
    const TLinuxComputerInfo info(fFilesIn(dir));
    EXPECT_EQ(info.fRamInfo(), "") << "no table";

    const TSmbiosWriter writer = std::move(TSmbiosWriter()
                                               .pBiosInformation()
                                               .pMemoryDevice({8192, 2666, 26, "Samsung"})
                                               .pMemoryDevice({0, 0, 2, ""}));
    dir.write("DMI", fBytesText(writer.fTable()));
    EXPECT_EQ(info.fRamInfo(), "8192-2666-DDR4-Samsung, X");

    dir.write("DMI", "");
    EXPECT_EQ(info.fRamInfo(), "X") << "a table without memory devices";

    std::filesystem::remove(dir.path() / "DMI");
    std::filesystem::create_directory(dir.path() / "DMI");
    EXPECT_EQ(info.fRamInfo(), "") << "a table that cannot be read";
}

TEST(LinuxComputerInfo, DmiTableGetsTheFirmwareHeader) {
    TTempDir dir;
    const std::string table = fBytesText(TSmbiosWriter().pMemoryDevice({4096, 1600, 24, "Hynix"}).fTable());
    const auto raw = fSmbiosFromDmiFile(dir.write("DMI", table));
    ASSERT_TRUE(raw);
    ASSERT_EQ(raw->size(), 8 + table.size());
    const std::uint32_t length = (*raw)[4] | (*raw)[5] << 8 | (*raw)[6] << 16 | (*raw)[7] << 24;
    EXPECT_EQ(length, table.size());
    EXPECT_EQ(std::string(raw->begin() + 8, raw->end()), table);
    EXPECT_FALSE(fSmbiosFromDmiFile(dir.folder() + "missing"));
}

TEST(LinuxComputerInfo, NameIsTheHostName) {
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(TLinuxComputerInfo().fComputerName(), std::string(host).substr(0, 15));
}

TEST(LinuxComputerInfo, MemoryAgreesWithMeminfo) {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    unsigned long long kibibytes = 0;
    while (meminfo >> key && key != "MemTotal:")
        meminfo.ignore(1 << 10, '\n');
    ASSERT_TRUE(meminfo >> kibibytes) << "no MemTotal in /proc/meminfo";
    EXPECT_EQ(TLinuxComputerInfo().fMemorySize(), std::to_string(kibibytes / 1024));
}

} // namespace
} // namespace qel
