/*
 * Checks what TLinuxComputerInfo reports, in two ways. For the system version, processor and
 * memory modules it is pointed at files in a temporary folder, which the tests write between calls
 * on one object, so the files must be read anew each time. For the host name and memory size a
 * default object is compared with a second source on the running machine. Values that depend on
 * the host are computed or matched by pattern, not fixed.
 */
#include "support/SmbiosWriter.h"
#include "support/TempDir.h"
#include "sysinfo/LinuxComputerInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include <sys/utsname.h>
#include <unistd.h>

namespace qel {
namespace {

using test::TSmbiosWriter;
using test::TTempDir;

// Copies by range, so zero bytes inside a table are kept.
std::string fBytesText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Files that exist nowhere, so only what a test writes is read.
TLinuxInfoFiles fFilesIn(const TTempDir& dir) {
    // The order matters: etc/os-release is tried first and wins when both files exist.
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
    // A test for the beginning alone, as "-32bit" may follow. The file under usr/lib still exists
    // here, so this also shows which one wins.
    EXPECT_EQ(info.fWindowsVersion().rfind("Other (Build " + build + ".0)", 0), 0u);
}

TEST(LinuxComputerInfo, ProcessorFromCpuInfo) {
    TTempDir dir;
    const TLinuxComputerInfo info(fFilesIn(dir));
    // The count must be at least 1 even with no cpuinfo file, so it cannot come from that file.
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
    // A module reads size, speed, type and maker, in table order; the one with size 0 becomes "X".
    EXPECT_EQ(info.fRamInfo(), "8192-2666-DDR4-Samsung, X");

    // An empty but readable table gives "X", unlike a missing one, which gives an empty text.
    dir.write("DMI", "");
    EXPECT_EQ(info.fRamInfo(), "X") << "a table without memory devices";

    // A folder in the file's place exists but cannot be read as a file, even by root, whom file
    // permissions would not stop.
    std::filesystem::remove(dir.path() / "DMI");
    std::filesystem::create_directory(dir.path() / "DMI");
    EXPECT_EQ(info.fRamInfo(), "") << "a table that cannot be read";
}

TEST(LinuxComputerInfo, DmiTableGetsTheFirmwareHeader) {
    TTempDir dir;
    const std::string table = fBytesText(TSmbiosWriter().pMemoryDevice({4096, 1600, 24, "Hynix"}).fTable());
    const auto raw = fSmbiosFromDmiFile(dir.write("DMI", table));
    ASSERT_TRUE(raw);
    // Eight bytes come before the table, and the last four of them hold its length.
    ASSERT_EQ(raw->size(), 8 + table.size());
    // Low byte first: a length of 300 is stored as 2C 01 00 00.
    const std::uint32_t length = (*raw)[4] | (*raw)[5] << 8 | (*raw)[6] << 16 | (*raw)[7] << 24;
    EXPECT_EQ(length, table.size());
    EXPECT_EQ(std::string(raw->begin() + 8, raw->end()), table);
    EXPECT_FALSE(fSmbiosFromDmiFile(dir.folder() + "missing"));
}

// The kernel's own record of the name, not the call the code makes; both follow the UTS namespace.
TEST(LinuxComputerInfo, NameIsTheKernelsHostName) {
    std::ifstream kernel("/proc/sys/kernel/hostname");
    std::string host;
    ASSERT_TRUE(std::getline(kernel, host)) << "no /proc/sys/kernel/hostname";
    // Cut to the same 15 as the name under test; substr counts bytes, which equals characters for
    // an ASCII host name.
    EXPECT_EQ(TLinuxComputerInfo().fComputerName(), host.substr(0, 15));
}

// The C library counts the pages from the same kernel figure (so it agrees under lxcfs, where
// /proc/meminfo is the container's), with the memory unit applied on its own way.
TEST(LinuxComputerInfo, MemoryIsThePhysicalPagesInMebibytes) {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 when it has no value, which would turn into a huge number in the unsigned
    // product.
    ASSERT_GT(pages, 0);
    ASSERT_GT(pageSize, 0);
    // Widened before multiplying, so a 32-bit long cannot overflow, and multiplied before
    // shifting: 2097152 pages of 4096 bytes give 8192.
    const auto mebibytes =
        static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize) >> 20;
    EXPECT_EQ(TLinuxComputerInfo().fMemorySize(), std::to_string(mebibytes));
}

} // namespace
} // namespace qel
