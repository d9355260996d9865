/*
 * Unpacks packages with fZipExtractAll and checks the files left on disk, the error text and the
 * rule that a package refused before unpacking changes no path. Each extraction test starts with
 * an empty work folder inside its own temporary folder; the archive, built by the test or taken
 * from a fixture, is unpacked there and the outcome read back. The parameterized suites feed one
 * test body with rows for hostile names, modes, disk room, false sizes and entry paths. Name
 * mapping and letter-case folding are also checked directly, without an archive. The umask is the
 * one process-wide state touched, and its fixture puts it back.
 */
#include "install/ZipEntryPath.h"
#include "install/ZipExtract.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <stdexcept>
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
    // The package lies beside the work folder and so appears in fAllPaths(). A test that compares
    // the paths before and after must therefore build its archive before it takes the first list.
    std::string fArchiveOf(const std::vector<TZipEntrySpec>& entries) {
        return dir_.write("package.zip", fZipArchive(entries));
    }
    // Runs with the default TUnpackLimits and no progress callback; tests that need a faked disk
    // or a callback call fZipExtractAll themselves.
    TZipExtractResult fExtract(const std::string& archive) { return fZipExtractAll(archive, fWork()); }

    // Every path below the temporary folder, relative to it.
    std::vector<std::string> fAllPaths() const {
        std::vector<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
            paths.push_back(fs::relative(entry.path(), dir_.path()).string());
        // Directory iteration has no defined order, so two lists can be compared only once sorted.
        // The order is by byte, capitals before small letters.
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    test::TTempDir dir_;
};

// One refused package: the name becomes part of the test's name, so it must be unique and hold
// only letters, digits or underscores; errorPart is a piece the error text must contain.
struct THostileCase {
    const char* name;
    std::vector<TZipEntrySpec> entries;
    const char* errorPart;
};

// The flag decides how the name's bytes are read: with it as UTF-8, without it as code page 852.
TZipEntrySpec fUtf8Flagged(std::string name) {
    TZipEntrySpec entry = fZipFile(std::move(name), "x");
    entry.utf8Flag = true;
    return entry;
}

// GoogleTest finds this by argument-dependent lookup when it describes a parameter; without it a
// failing row would be shown as a dump of raw bytes.
void PrintTo(const THostileCase& c, std::ostream* os) {
    *os << c.name;
}

class ZipExtractHostileTest : public ZipExtractTest, public ::testing::WithParamInterface<THostileCase> {};

// The refused entry comes last: nothing of the archive is written, not even the harmless entries
// before it, and nothing lands outside the work folder.
TEST_P(ZipExtractHostileTest, RefusesTheArchiveAndWritesNothing) {
    // A harmless entry goes first, so an extraction that checked each entry only on reaching it
    // would already have written setup.exe, and the path comparison below would fail.
    std::vector<TZipEntrySpec> entries = {fZipFile("setup.exe", "setup", 0755)};
    for (TZipEntrySpec e : GetParam().entries) {
        // "/abs" names a place in this test's own folder, so a faulty extraction would be seen.
        if (e.name.starts_with("/")) e.name = dir_.path().string() + e.name;
        entries.push_back(e);
    }
    const std::string archive = fArchiveOf(entries);
    // Taken after the archive is written, so that the extraction is the one step that could alter
    // the list.
    const auto before = fAllPaths();

    const TZipExtractResult result = fExtract(archive);

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(GetParam().errorPart), std::string::npos) << result.error;
    EXPECT_EQ(fAllPaths(), before);
}

// The line break row expects "setup.exe?POZOR": the error shows the control character as a
// question mark, so a name cannot start a new line in the message. The C1 row needs the UTF-8
// flag, because C2 85 is then the single control character U+0085, while in code page 852 the two
// bytes are printable. Its literal is split since "\x85b" would be read as one longer hex escape.
INSTANTIATE_TEST_SUITE_P(
    Entries, ZipExtractHostileTest,
    ::testing::Values(
        THostileCase{"ClimbingName", {fZipFile("../evil", "x")}, "leads outside"},
        THostileCase{"ClimbingAfterAFolder", {fZipFile("a/../../evil", "x")}, "leads outside"},
        THostileCase{"ClimbingWithBackslashes", {fZipFile("..\\evil", "x")}, "leads outside"},
        THostileCase{"AbsoluteName", {fZipFile("/abs", "x")}, "leads outside"},
        THostileCase{"DriveLetter", {fZipFile("C:\\evil", "x")}, "leads outside"},
        THostileCase{"SymbolicLink", {fZipSymlink("link", "..")}, "symbolic link"},
        THostileCase{
            "WriteThroughALink", {fZipSymlink("link", ".."), fZipFile("link/evil", "x")}, "symbolic link"},
        THostileCase{"LineBreakInAName", {fZipFile("setup.exe\nPOZOR", "x")}, "setup.exe?POZOR"},
        THostileCase{"CarriageReturnInAFolderName", {fZipFile("a\r/b", "x")}, "control character"},
        THostileCase{"TabInAName", {fZipFile("a\tb", "x")}, "control character"},
        THostileCase{"DeleteInAName", {fZipFile("a\x7F", "x")}, "control character"},
        THostileCase{"EscapeInAName", {fZipFile("\x1B[2Jsetup.exe", "x")}, "control character"},
        THostileCase{"C1ControlInAFlaggedUtf8Name",
                     {fUtf8Flagged("a\xC2\x85"
                                   "b")},
                     "control character"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ZipExtractTest, NamesInCodePage852AndFlaggedUtf8BothLandAsUtf8) {
    // "účtovníctvo" in code page 852 without the flag, "účet" in UTF-8 with it; the same UTF-8
    // bytes without the flag are read as code page 852, as the suite's system would.
    const std::string cp852 = "\xA3\x9Ftovn\xA1\x63tvo";
    // The letter e is written as \x65 because a hex escape swallows every hex digit after it:
    // "\x8De" would be one value too large for a char. The c after \xA1 above is \x63 for the same
    // reason.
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
    // A ready-made archive keeps this check independent of the test's own zip writer.
    ASSERT_TRUE(fExtract(test::fFixturePath("zip/cp852-names.zip")).ok);
    EXPECT_EQ(test::fReadFile(fs::path(fWork()) / "účtovníctvo" / "účet.txt"), "ucet\n");
}

TEST_F(ZipExtractTest, RestoresPermissionBitsAndOverwritesReadOnlyFiles) {
    const fs::path work = fWork();
    dir_.write("work/readonly.txt", "old");
    // An ordinary user cannot open a file of mode 0400 for writing, so the extraction has to
    // replace it rather than write into it. The new content and mode 0444 below show that neither
    // the old text nor the old mode stays.
    fs::permissions(work / "readonly.txt", fs::perms::owner_read);

    ASSERT_TRUE(fExtract(test::fFixturePath("zip/permissions.zip")).ok);

    // The mask drops the file type but keeps the set-id and sticky bits, so an unwanted one would
    // show. EXPECT is used because ASSERT returns without a value, which a lambda returning a mode
    // cannot do; after a failed stat the zeroed struct gives mode 0.
    const auto mode = [&](const char* relative) {
        struct stat st {};
        EXPECT_EQ(::stat((work / relative).c_str(), &st), 0) << relative;
        return st.st_mode & 07777;
    };
    // Unpacked modes pass the umask, so these values need one such as 022, which takes no read or
    // execute bit away. Under 077 the first would be 0700.
    EXPECT_EQ(mode("setup.exe"), 0755u);
    EXPECT_EQ(mode("bin/tool"), 0755u);
    EXPECT_EQ(mode("readonly.txt"), 0444u);
    EXPECT_EQ(mode("Deep/er/still/file.txt"), 0644u);
    EXPECT_EQ(test::fReadFile(work / "readonly.txt"), "fixed\n");
    std::string lines;
    // Rebuilds the fixture's text byte for byte, 12292 bytes in 400 lines; changing the wording
    // here means making the fixture anew.
    for (int i = 1; i <= 400; ++i)
        lines += "line " + std::to_string(i) + " that deflate shortens\n";
    EXPECT_EQ(test::fReadFile(work / "Deep/er/still/long.txt"), lines);
}

struct TModeCase {
    const char* name;
    TZipEntrySpec entry;
    mode_t umask;
    mode_t mode; // of the unpacked file
};

void PrintTo(const TModeCase& c, std::ostream* os) {
    *os << c.name;
}

class ZipExtractModeTest : public ZipExtractTest, public ::testing::WithParamInterface<TModeCase> {
  protected:
    // The base set-up comes first, so the work folder is made under the runner's own umask; the
    // test's archive is written later, under the row's.
    void SetUp() override {
        ZipExtractTest::SetUp();
        saved_ = ::umask(GetParam().umask);
    }
    // The umask belongs to the whole process, so leaving it changed would alter the modes in later
    // tests. TearDown runs even when an ASSERT ends the test body early.
    void TearDown() override { ::umask(saved_); }
    mode_t saved_ = 022;
};

TEST_P(ZipExtractModeTest, ModesPassTheUmaskAndNeverGrantMoreThanTheOwnerHas) {
    const TModeCase& c = GetParam();
    ASSERT_TRUE(fExtract(fArchiveOf({c.entry})).ok);
    struct stat st {};
    ASSERT_EQ(::stat((fs::path(fWork()) / c.entry.name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
}

// An entry marked as made on DOS brings no Unix permissions of its own, so its mode has to come
// from a default of the extraction.
TZipEntrySpec fDosFile(std::string name) {
    return {std::move(name), "windows", false, test::kZipHostDos, 0x20};
}

// Set-id and sticky bits are dropped before the umask applies: 06777 becomes 0777, then 0755 under
// 022 or 0700 under 077. Umask 0 still gives 0644 for 0666, so group and others get no write
// permission even where the mask would allow it. The DOS rows behave as 0644 passed through the
// mask: 022 leaves 0644, 027 leaves 0640.
INSTANTIATE_TEST_SUITE_P(
    Modes, ZipExtractModeTest,
    ::testing::Values(TModeCase{"SetIdsAndStickyUnderUmask022", fZipFile("setup.exe", "x", 06777), 022, 0755},
                      TModeCase{"SetIdsAndStickyUnderUmask077", fZipFile("setup.exe", "x", 06777), 077, 0700},
                      TModeCase{"SetUserId", fZipFile("suid", "x", 04755), 022, 0755},
                      TModeCase{"WritableByAllUnderUmask0", fZipFile("shared", "x", 0666), 0, 0644},
                      TModeCase{"Private", fZipFile("private", "x", 0600), 022, 0600},
                      TModeCase{"ReadOnly", fZipFile("readonly", "x", 0444), 022, 0444},
                      TModeCase{"OtherSystemUnderUmask022", fDosFile("SETUP.EXE"), 022, 0644},
                      TModeCase{"OtherSystemUnderUmask027", fDosFile("SETUP.EXE"), 027, 0640},
                      TModeCase{"OtherSystemUnderUmask0", fDosFile("SETUP.EXE"), 0, 0644}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ZipExtractTest, NamesThatDifferOnlyInLetterCaseShareOnePlaceAndTheLaterContent) {
    // Six entries end in four files. Each path component is matched on its own:
    // "ROB-A14016/sub/C.TXT" finds Rob-A14016 from the third entry and SUB and c.txt from the
    // fifth, so its content replaces that of c.txt.
    const std::string archive = fArchiveOf({
        fZipFile("setup.exe", "first"),
        fZipFile("SETUP.EXE", "later"),
        fZipFile("Rob-A14016/a.txt", "a"),
        fZipFile("ROB-a14016/B.TXT", "b"),
        fZipFile("rob-a14016/SUB/c.txt", "c"),
        fZipFile("ROB-A14016/sub/C.TXT", "c later"),
    });

    ASSERT_TRUE(fExtract(archive).ok);

    // The complete list is compared because on a case-sensitive file system a second spelling
    // would appear as an extra file or folder.
    EXPECT_EQ(fAllPaths(),
              (std::vector<std::string>{"package.zip", "work", "work/Rob-A14016", "work/Rob-A14016/B.TXT",
                                        "work/Rob-A14016/SUB", "work/Rob-A14016/SUB/c.txt",
                                        "work/Rob-A14016/a.txt", "work/setup.exe"}));
    const fs::path work = fWork();
    EXPECT_EQ(test::fReadFile(work / "setup.exe"), "later");
    EXPECT_EQ(test::fReadFile(work / "Rob-A14016/SUB/c.txt"), "c later");
}

TEST(CaseInsensitivePlaces, FirstSpellingOfEveryComponentWins) {
    // One object serves all the calls, and each answer depends on the spellings earlier calls
    // brought in, so the order of these lines matters.
    TCaseInsensitivePlaces places;
    EXPECT_EQ(places.fPlace("Účty/Setup.exe"), "Účty/Setup.exe");
    EXPECT_EQ(places.fPlace("úČTY/SETUP.EXE"), "Účty/Setup.exe") << "Slovak letters fold too";
    // The folder is known and takes its first spelling; the file name is new below it and stays as
    // given.
    EXPECT_EQ(places.fPlace("ÚČTY/new.txt"), "Účty/new.txt");
    EXPECT_EQ(places.fPlace("účty"), "Účty");
    EXPECT_EQ(places.fPlace("other"), "other");
    EXPECT_EQ(places.fPlace(""), "");
}

TEST_F(ZipExtractTest, FlippedByteIsACrcErrorAndLeavesNoFileOfTheEntry) {
    const TZipExtractResult result = fExtract(test::fFixturePath("zip/flipped-byte.zip"));

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "CRC error (setup.exe)");
    EXPECT_FALSE(fs::exists(fs::path(fWork()) / "setup.exe"));
    // The checksum can be judged only after the entry's last byte is read, when data may already
    // be on the disk. No file with the temporary prefix may remain either.
    for (const auto& entry : fs::directory_iterator(fWork()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".qel-unpack"));
}

TEST_F(ZipExtractTest, UnreadableArchivesGiveLibzipsMessage) {
    // The empty file is written while the table is built; missing.zip is deliberately not created,
    // so its message is the system's text for an absent file.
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
    // The fixture holds Deep/er/still/file.txt, so a folder must be made exactly where this plain
    // file stands. The error has to name the place.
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
    // Nine entries give ten calls, (0, 9) before the first and then one more for each, up to (9,
    // 9). The count is asserted because the loop below would pass on an empty list.
    ASSERT_EQ(calls.size(), 10u);
    for (std::uint64_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i], std::make_pair(i, std::uint64_t{9}));
}

// --- room on the disk and declared sizes -------------------------------------------------------

constexpr std::uint64_t kMiB = 1024 * 1024;

// The uncompressed size of every entry, in its local header and in the central directory, set to
// size: an archive that lies about what it holds. Archives of libzip: no data descriptors.
std::string fWithDeclaredSize(std::string archive, std::uint32_t size) {
    // Reads a little-endian number from its highest byte down: 50 4B 05 06 gives 0x06054b50. The
    // cast to unsigned char stops bytes from 0x80 up from being sign-extended into the result.
    const auto get = [&](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(archive.at(at + i));
        return v;
    };
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            archive.at(at + i) = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // The end record is 22 bytes long when no comment follows, so it starts that far before the
    // end of the file. The signature check catches an archive for which this does not hold.
    const std::size_t end = archive.size() - 22; // no archive comment
    EXPECT_EQ(get(end, 4), 0x06054b50u);
    std::size_t central = get(end + 16, 4);
    for (std::uint32_t n = get(end + 10, 2); n > 0; --n) {
        EXPECT_EQ(get(central, 4), 0x02014b50u);
        put32(central + 24, size);
        // The central header gives the offset of the entry's local header, whose size field lies
        // 22 bytes in. Both copies are changed so that a reader comparing them finds no
        // contradiction.
        put32(get(central + 42, 4) + 22, size);
        // A central header is 46 fixed bytes followed by the name, extra field and comment. For
        // setup.exe with neither of the latter, the next header is 55 bytes on.
        central += 46 + get(central + 28, 2) + get(central + 30, 2) + get(central + 32, 2);
    }
    return archive;
}

// A file system with free bytes free; records the folders it was asked about.
TUnpackLimits fFakedDisk(std::uint64_t free, std::vector<std::string>& asked) {
    TUnpackLimits limits;
    limits.margin = kMiB;
    // The list is captured by reference, so it must outlive the returned limits; free is copied.
    limits.freeSpace = [free, &asked](const std::string& folder) {
        asked.push_back(folder);
        return free;
    };
    return limits;
}

struct TRoomCase {
    const char* name;
    std::vector<std::uint64_t> sizes; // of entries of zeros, deflated to a few kilobytes each
    std::uint64_t cap;
    std::uint64_t free;    // the margin is 1 MiB
    const char* errorPart; // nullptr: unpacked
};

void PrintTo(const TRoomCase& c, std::ostream* os) {
    *os << c.name;
}

class ZipExtractRoomTest : public ZipExtractTest, public ::testing::WithParamInterface<TRoomCase> {};

TEST_P(ZipExtractRoomTest, DeclaredSizesMustFitBeforeAnythingIsWritten) {
    const TRoomCase& c = GetParam();
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t i = 0; i < c.sizes.size(); ++i)
        entries.emplace_back("setup" + std::to_string(i) + ".exe", std::string(c.sizes[i], '\0'));
    const std::string archive = test::fDeflatedZipArchive((dir_.path() / "package.zip").string(), entries);
    // Shows that the refusals come from the unpacked sizes: the package itself would fit on every
    // faked disk in the table.
    ASSERT_LT(fs::file_size(archive), 200 * 1024u) << "a small package";
    std::vector<std::string> asked;
    TUnpackLimits limits = fFakedDisk(c.free, asked);
    limits.cap = c.cap;
    const auto before = fAllPaths();

    const TZipExtractResult result = fZipExtractAll(archive, fWork(), {}, limits);

    if (c.errorPart) {
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
        EXPECT_EQ(fAllPaths(), before);
    } else {
        ASSERT_TRUE(result.ok) << result.error;
        // Exactly one question, about the work folder: the room is checked once for the whole
        // package, not again for each entry.
        EXPECT_EQ(asked, std::vector<std::string>{fWork()});
        for (std::size_t i = 0; i < c.sizes.size(); ++i)
            EXPECT_EQ(fs::file_size(fs::path(fWork()) / entries[i].first), c.sizes[i]);
    }
}

// Far above every total in the rows that use it, so there the free space alone decides. The 64-bit
// type is needed because 4 << 30 overflows an int.
const std::uint64_t kNoCap = std::uint64_t{4} << 30;

// The sum of the sizes plus the margin must not exceed the free space. Three entries of 4 MiB need
// 12 + 1 = 13 MiB and fail with 12 free. One of 4 MiB fits in exactly 5 MiB but not in one byte
// less, and a total equal to the cap passes too. PastTheCap has 1 GiB free, so only the cap can
// refuse it.
INSTANTIATE_TEST_SUITE_P(
    Packages, ZipExtractRoomTest,
    ::testing::Values(
        TRoomCase{"BombPastTheFreeSpace", {64 * kMiB}, kNoCap, 8 * kMiB, "Na disku nie je dosť miesta"},
        TRoomCase{"EntriesThatFitAloneButNotTogether",
                  {4 * kMiB, 4 * kMiB, 4 * kMiB},
                  kNoCap,
                  12 * kMiB,
                  "potrebuje 12 MB a rezervu 1 MB, voľných je 12 MB"},
        TRoomCase{"TheMarginCounts", {4 * kMiB}, kNoCap, 5 * kMiB - 1, "Na disku nie je dosť miesta"},
        TRoomCase{"PastTheCap", {16 * kMiB}, 8 * kMiB, 1024 * kMiB, "príliš veľký"},
        TRoomCase{"FitsWithItsMargin", {4 * kMiB}, 4 * kMiB, 5 * kMiB, nullptr},
        TRoomCase{"SeveralFit", {kMiB, 2 * kMiB, 0}, kNoCap, 4 * kMiB, nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ZipExtractTest, ADeclaredSizePastTheCapIsRefusedOnTheRealDisk) {
    // Two entries that declare nearly 4 GiB each: refused before the disk is even asked.
    const std::string small = test::fDeflatedZipArchive((dir_.path() / "small.zip").string(),
                                                        {{"a.bin", "aaaa"}, {"b.bin", "bbbb"}});
    // The value is 4294967280, just below 0xFFFFFFFF, which would mean that the size is kept in a
    // ZIP64 field. The two entries add up to 8589934560 bytes, a sum that no longer fits in 32
    // bits.
    const std::string archive =
        dir_.write("package.zip", fWithDeclaredSize(test::fReadFile(small), 0xFFFFFFF0u));
    fs::remove(small);
    const auto before = fAllPaths();

    const TZipExtractResult result = fExtract(archive);

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("príliš veľký"), std::string::npos) << result.error;
    EXPECT_EQ(fAllPaths(), before);
}

TEST_F(ZipExtractTest, AFreeSpaceThatCannotBeFoundIsAnError) {
    TUnpackLimits limits;
    // The return type is spelled out because a body that only throws would be deduced as void. The
    // exception must come back as a failed result carrying its text, not leave fZipExtractAll.
    limits.freeSpace = [](const std::string&) -> std::uint64_t { throw std::runtime_error("no statfs"); };
    const TZipExtractResult result =
        fZipExtractAll(fArchiveOf({fZipFile("setup.exe", "x")}), fWork(), {}, limits);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("no statfs"), std::string::npos) << result.error;
    EXPECT_FALSE(fs::exists(fs::path(fWork()) / "setup.exe"));
}

// The archive is first made with the real size and then has declared written over it, so the
// compressed data stays intact and just the headers are false.
struct TLieCase {
    const char* name;
    std::uint64_t real;
    std::uint32_t declared;
    const char* errorPart;
};

void PrintTo(const TLieCase& c, std::ostream* os) {
    *os << c.name;
}

class ZipExtractLieTest : public ZipExtractTest, public ::testing::WithParamInterface<TLieCase> {};

TEST_P(ZipExtractLieTest, AnEntryIsReadNoFurtherThanItsDeclaredSize) {
    const TLieCase& c = GetParam();
    const std::string honest = test::fDeflatedZipArchive((dir_.path() / "honest.zip").string(),
                                                         {{"setup.exe", std::string(c.real, 'x')}});
    const std::string archive =
        dir_.write("package.zip", fWithDeclaredSize(test::fReadFile(honest), c.declared));
    fs::remove(honest);

    const TZipExtractResult result = fExtract(archive);

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
    // Looks at the whole folder rather than for setup.exe, so a temporary file left behind would
    // fail the test too.
    EXPECT_TRUE(fs::is_empty(fWork())) << "nothing of the entry is left";
}

// Both directions count: in the first row data is still coming after byte 100, in the second it
// ends after 100 of the 1048576 bytes promised.
INSTANTIATE_TEST_SUITE_P(Sizes, ZipExtractLieTest,
                         ::testing::Values(TLieCase{"MegabyteDeclaredAsHundredBytes", kMiB, 100,
                                                    "holds more than the 100 bytes it declares"},
                                           TLieCase{"HundredBytesDeclaredAsAMegabyte", 100, 1024 * 1024,
                                                    "holds fewer than the 1048576 bytes it declares"}),
                         [](const auto& row) { return std::string(row.param.name); });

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

// Needs no work folder, as fZipEntryPath is given nothing but the entry's name.
class ZipEntryPathTest : public ::testing::TestWithParam<TPathCase> {};

TEST_P(ZipEntryPathTest, PlaceBelowTheFolder) {
    const auto path = fZipEntryPath(GetParam().entry);
    ASSERT_EQ(path.has_value(), GetParam().valid);
    // A refused name has no value to look into; for such rows relative and folder are mere
    // fillers.
    if (!path) return;
    EXPECT_EQ(path->relative, GetParam().relative);
    EXPECT_EQ(path->folder, GetParam().folder);
}

// Parts are resolved from left to right, and the path may not rise above its start: "a/../b" goes
// down, back and to b, while the second ".." of "a/../../b" would leave the folder. A colon counts
// as a drive only after a single leading letter, so "c:evil" is refused and "ab:c/d" kept. "./" is
// valid with an empty path, meaning the folder itself.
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
