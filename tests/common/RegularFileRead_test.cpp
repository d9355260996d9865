// What a name from outside may point at: only a regular file within its size is read; a FIFO
// without writer, a device, a link and a folder are refused at once.
#include "common/RegularFileRead.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace qel {
namespace {

namespace fs = std::filesystem;

struct TReadCase {
    const char* name;
    // Makes the thing to read below the folder and returns its path.
    std::string (*make)(const test::TTempDir& dir);
    std::optional<std::string> read; // with a cap of 10 bytes
};

void PrintTo(const TReadCase& c, std::ostream* os) {
    *os << c.name;
}

const TReadCase kCases[] = {
    {"Regular", [](const test::TTempDir& d) { return d.write("a.html", "<p>a</p>"); }, "<p>a</p>"},
    {"Empty", [](const test::TTempDir& d) { return d.write("e.html", ""); }, ""},
    {"AtTheCap", [](const test::TTempDir& d) { return d.write("c.html", "0123456789"); }, "0123456789"},
    {"OverTheCap", [](const test::TTempDir& d) { return d.write("o.html", "0123456789A"); }, std::nullopt},
    {"FIFOWithoutWriter",
     [](const test::TTempDir& d) {
         const std::string path = d.folder() + "fifo";
         ::mkfifo(path.c_str(), 0600);
         return path;
     },
     std::nullopt},
    {"Device", [](const test::TTempDir&) { return std::string("/dev/zero"); }, std::nullopt},
    {"LinkToARegularFile",
     [](const test::TTempDir& d) {
         fs::create_symlink(d.write("target.html", "x"), d.path() / "link.html");
         return d.folder() + "link.html";
     },
     std::nullopt},
    {"Folder", [](const test::TTempDir& d) { return d.folder(); }, std::nullopt},
    {"Missing", [](const test::TTempDir& d) { return d.folder() + "none.html"; }, std::nullopt},
};

class RegularFileReadTest : public testing::TestWithParam<TReadCase> {};

TEST_P(RegularFileReadTest, ReadsOnlyARegularFileWithinTheCap) {
    const test::TTempDir dir;
    EXPECT_EQ(fRegularFileRead(GetParam().make(dir), 10), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Targets, RegularFileReadTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TReadCase>& param) {
                             return std::string(param.param.name);
                         });

// System files are often links (/etc/os-release) and report no size (/proc): both are read when
// links are followed, while the other refusals still hold.
TEST(RegularFileReadFollowingLinks, ReadsLinkedAndSizelessFiles) {
    const test::TTempDir dir;
    fs::create_symlink(dir.write("target", "ID=x\n"), dir.path() / "link");
    EXPECT_EQ(fRegularFileRead(dir.folder() + "link", 10, TLinkRule::Follow), "ID=x\n");
    const std::optional<std::string> status =
        fRegularFileRead("/proc/self/status", 1 << 20, TLinkRule::Follow);
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("Pid:"), std::string::npos);
    EXPECT_EQ(fRegularFileRead("/proc/self/status", 4, TLinkRule::Follow), std::nullopt);
    EXPECT_EQ(fRegularFileRead("/dev/zero", 10, TLinkRule::Follow), std::nullopt);
}

} // namespace
} // namespace qel
