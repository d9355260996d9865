#include "install/ZipEntryPath.h"
#include "install/ZipExtract.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qel {
namespace {

namespace fs = std::filesystem;
using test::fZipArchive;
using test::fZipFile;
using test::fZipSymlink;
using test::TZipEntrySpec;

// An archive in a temporary folder with the work folder "work" beside it, so that anything
// written outside the work folder is seen.
class ZipExtractTest : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directory(fWork()); }

    std::string fWork() const { return (dir_.path() / "work").string(); }
    std::string fArchiveOf(const std::vector<TZipEntrySpec>& entries) {
        return dir_.write("package.zip", fZipArchive(entries));
    }
    TZipExtractResult fExtract(const std::string& archive) { return fZipExtractAll(archive, fWork()); }

    // Every path below the temporary folder, relative to it.
    std::vector<std::string> fAllPaths() const {
        std::vector<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
            paths.push_back(fs::relative(entry.path(), dir_.path()).string());
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    test::TTempDir dir_;
};

struct THostileCase {
    const char* name;
    std::vector<TZipEntrySpec> entries;
    const char* errorPart;
};

void PrintTo(const THostileCase& c, std::ostream* os) {
    *os << c.name;
}

class ZipExtractHostileTest : public ZipExtractTest, public ::testing::WithParamInterface<THostileCase> {};

// The refused entry comes last: nothing of the archive is written, not even the harmless entries
// before it, and nothing lands outside the work folder.
TEST_P(ZipExtractHostileTest, RefusesTheArchiveAndWritesNothing) {
    std::vector<TZipEntrySpec> entries = {fZipFile("setup.exe", "setup", 0755)};
    for (TZipEntrySpec e : GetParam().entries) {
        // "/abs" names a place in this test's own folder, so a faulty extraction would be seen.
        if (e.name.starts_with("/")) e.name = dir_.path().string() + e.name;
        entries.push_back(e);
    }
    const std::string archive = fArchiveOf(entries);
    const auto before = fAllPaths();

    const TZipExtractResult result = fExtract(archive);

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(GetParam().errorPart), std::string::npos) << result.error;
    EXPECT_EQ(fAllPaths(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ZipExtractHostileTest,
    ::testing::Values(THostileCase{"ClimbingName", {fZipFile("../evil", "x")}, "leads outside"},
                      THostileCase{"ClimbingAfterAFolder", {fZipFile("a/../../evil", "x")}, "leads outside"},
                      THostileCase{"ClimbingWithBackslashes", {fZipFile("..\\evil", "x")}, "leads outside"},
                      THostileCase{"AbsoluteName", {fZipFile("/abs", "x")}, "leads outside"},
                      THostileCase{"DriveLetter", {fZipFile("C:\\evil", "x")}, "leads outside"},
                      THostileCase{"SymbolicLink", {fZipSymlink("link", "..")}, "symbolic link"},
                      THostileCase{"WriteThroughALink",
                                   {fZipSymlink("link", ".."), fZipFile("link/evil", "x")},
                                   "symbolic link"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ZipExtractTest, NamesInCodePage852AndFlaggedUtf8BothLandAsUtf8) {
    // "účtovníctvo" in code page 852 without the flag, "účet" in UTF-8 with it; the same UTF-8
    // bytes without the flag are read as code page 852, as the suite's system would.
    const std::string cp852 = "\xA3\x9Ftovn\xA1\x63tvo";
    TZipEntrySpec flagged = fZipFile("\xC3\xBA\xC4\x8D\x65t.txt", "utf8");
    flagged.utf8Flag = true;
    const std::string archive =
        fArchiveOf({fZipFile(cp852 + "/a.txt", "cp852"), flagged, fZipFile("\xC3\xBA.txt", "unflagged")});

    ASSERT_TRUE(fExtract(archive).ok);

    const fs::path work = fWork();
    EXPECT_EQ(test::fReadFile(work / "účtovníctvo" / "a.txt"), "cp852");
    EXPECT_EQ(test::fReadFile(work / "účet.txt"), "utf8");
    // 0xC3 0xBA in code page 852 are "├" and "║".
    EXPECT_EQ(test::fReadFile(work / "├║.txt"), "unflagged");
}

TEST_F(ZipExtractTest, CodePage852FixtureMadeByZip) {
    ASSERT_TRUE(fExtract(test::fFixturePath("zip/cp852-names.zip")).ok);
    EXPECT_EQ(test::fReadFile(fs::path(fWork()) / "účtovníctvo" / "účet.txt"), "ucet\n");
}

TEST_F(ZipExtractTest, RestoresPermissionBitsAndOverwritesReadOnlyFiles) {
    const fs::path work = fWork();
    dir_.write("work/readonly.txt", "old");
    fs::permissions(work / "readonly.txt", fs::perms::owner_read);

    ASSERT_TRUE(fExtract(test::fFixturePath("zip/permissions.zip")).ok);

    const auto mode = [&](const char* relative) {
        struct stat st {};
        EXPECT_EQ(::stat((work / relative).c_str(), &st), 0) << relative;
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode("setup.exe"), 0755u);
    EXPECT_EQ(mode("bin/tool"), 0755u);
    EXPECT_EQ(mode("readonly.txt"), 0444u);
    EXPECT_EQ(mode("Deep/er/still/file.txt"), 0644u);
    EXPECT_EQ(test::fReadFile(work / "readonly.txt"), "fixed\n");
    std::string lines;
    for (int i = 1; i <= 400; ++i)
        lines += "line " + std::to_string(i) + " that deflate shortens\n";
    EXPECT_EQ(test::fReadFile(work / "Deep/er/still/long.txt"), lines);
}

TEST_F(ZipExtractTest, DropsSpecialModeBitsAndLeavesFilesOfOtherSystemsAtTheDefault) {
    TZipEntrySpec dos{"SETUP.EXE", "windows", false, test::kZipHostDos, 0x20};
    const std::string archive =
        fArchiveOf({fZipFile("suid", "x", 04755), fZipFile("private", "y", 0600), dos});
    const mode_t mask = ::umask(022);
    ::umask(mask);

    ASSERT_TRUE(fExtract(archive).ok);

    struct stat st {};
    ASSERT_EQ(::stat((fs::path(fWork()) / "suid").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    ASSERT_EQ(::stat((fs::path(fWork()) / "private").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat((fs::path(fWork()) / "SETUP.EXE").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
}

TEST_F(ZipExtractTest, FlippedByteIsACrcErrorAndLeavesNoFileOfTheEntry) {
    const TZipExtractResult result = fExtract(test::fFixturePath("zip/flipped-byte.zip"));

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "CRC error (setup.exe)");
    EXPECT_FALSE(fs::exists(fs::path(fWork()) / "setup.exe"));
    for (const auto& entry : fs::directory_iterator(fWork()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".qel-unpack"));
}

TEST_F(ZipExtractTest, UnreadableArchivesGiveLibzipsMessage) {
    const std::pair<std::string, std::string> cases[] = {
        {test::fFixturePath("zip/truncated.zip"), "Not a zip archive"},
        {dir_.write("empty.zip", ""), "Not a zip archive"},
        {(dir_.path() / "missing.zip").string(), "No such file"},
    };
    for (const auto& [archive, message] : cases) {
        const TZipExtractResult result = fExtract(archive);
        EXPECT_FALSE(result.ok) << archive;
        EXPECT_NE(result.error.find(message), std::string::npos) << result.error;
    }
}

TEST_F(ZipExtractTest, AFileWhereTheArchiveHasAFolderIsAnError) {
    dir_.write("work/Deep", "a file in the way");
    const TZipExtractResult result = fExtract(test::fFixturePath("zip/permissions.zip"));
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("Deep"), std::string::npos) << result.error;
}

TEST_F(ZipExtractTest, ReportsProgressFromZeroToEveryEntry) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
    const TZipExtractResult result =
        fZipExtractAll(test::fFixturePath("zip/permissions.zip"), fWork(),
                       [&](std::uint64_t done, std::uint64_t total) { calls.emplace_back(done, total); });
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(calls.size(), 10u);
    for (std::uint64_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i], std::make_pair(i, std::uint64_t{9}));
}

struct TPathCase {
    const char* name;
    const char* entry;
    bool valid;
    const char* relative;
    bool folder;
};

void PrintTo(const TPathCase& c, std::ostream* os) {
    *os << c.name;
}

class ZipEntryPathTest : public ::testing::TestWithParam<TPathCase> {};

TEST_P(ZipEntryPathTest, PlaceBelowTheFolder) {
    const auto path = fZipEntryPath(GetParam().entry);
    ASSERT_EQ(path.has_value(), GetParam().valid);
    if (!path) return;
    EXPECT_EQ(path->relative, GetParam().relative);
    EXPECT_EQ(path->folder, GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(Names, ZipEntryPathTest,
                         ::testing::Values(TPathCase{"Plain", "a/b.txt", true, "a/b.txt", false},
                                           TPathCase{"Backslashes", "ROB-A14016\\SETUP.EXE", true,
                                                     "ROB-A14016/SETUP.EXE", false},
                                           TPathCase{"Folder", "a/b/", true, "a/b", true},
                                           TPathCase{"DotsAndEmptyParts", "./a//./b", true, "a/b", false},
                                           TPathCase{"ClimbStayingInside", "a/../b", true, "b", false},
                                           TPathCase{"ClimbingOut", "a/../../b", false, "", false},
                                           TPathCase{"Absolute", "/etc/passwd", false, "", false},
                                           TPathCase{"AbsoluteBackslash", "\\evil", false, "", false},
                                           TPathCase{"DriveRelative", "c:evil", false, "", false},
                                           TPathCase{"ColonLater", "ab:c/d", true, "ab:c/d", false},
                                           TPathCase{"TheFolderItself", "./", true, "", true}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace qel
