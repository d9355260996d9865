// A download's part file: written in pieces, it becomes dest whole and only at the commit.
#include "platform/PartFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace qel {
namespace {

namespace fs = std::filesystem;

TEST(PartFileTest, ALargeDownloadInOddPiecesArrivesWhole) {
    test::TTempDir dir;
    const std::string dest = (dir.path() / "qel_akt.zip").string();
    std::string expected;
    {
        TPartFile part(dest);
        // Sizes grow by 7 bytes from 1048576 to 1048709, so the pieces after the first do not end
        // on round block limits. The pattern shifts with the piece number, so swapped pieces would
        // show.
        for (int piece = 0; piece < 20; ++piece) {
            std::string bytes((1 << 20) + 7 * piece, '\0');
            for (std::size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<char>((i * 31 + piece) & 0xFF);
            part.pWrite(bytes);
            expected += bytes;
        }
        EXPECT_FALSE(fs::exists(dest)) << "not dest before the commit";
        part.pCommit();
    }
    std::ifstream in(dest, std::ios::binary);
    const std::string actual((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compared as a bool because EXPECT_EQ would print some 20 MB on failure.
    EXPECT_TRUE(actual == expected) << actual.size() << " bytes against " << expected.size();
    EXPECT_FALSE(fs::exists(dest + ".part"));
}

TEST(PartFileTest, AKeptPartContinuesWhereToldAndOutlivesAnAttemptThatBrokeOff) {
    test::TTempDir dir;
    const std::string dest = (dir.path() / "work" / "qel_akt.zip").string();
    // The kept part lies outside dest's folder "work", which does not exist until it is created
    // before the commit.
    const std::string kept = dir.write("qel_akt.zip.part", "abcdeXX");
    {
        TPartFile part(dest, kept);
        part.pStartAt(5); // the two bytes after the kept five are not the file's
        part.pWrite("fg");
    }
    EXPECT_EQ(test::fReadFile(kept), "abcdefg") << "stays when not committed";
    {
        TPartFile part(dest, kept);
        // The part holds 7 bytes, so starting at 8 would leave a gap; it throws, and the part is
        // removed.
        EXPECT_THROW(part.pStartAt(8), std::runtime_error) << "more than it holds";
    }
    EXPECT_FALSE(fs::exists(kept)) << "a part that failed is not kept";
    fs::create_directories(dir.path() / "work");
    dir.write("qel_akt.zip.part", "old");
    {
        TPartFile part(dest, kept);
        // Starting at 0 drops the old content, so dest ends up with "new" alone.
        part.pStartAt(0);
        part.pWrite("new");
        part.pCommit();
    }
    EXPECT_EQ(test::fReadFile(dest), "new");
    EXPECT_FALSE(fs::exists(kept));
}

} // namespace
} // namespace qel
