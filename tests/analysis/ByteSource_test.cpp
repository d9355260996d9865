/*
 * Compares reads from a file with reads of the same ranges from memory, so the file source must
 * return exactly what the memory source does. A second test shrinks the file once it is open and
 * expects reads to fail from the new end on.
 */
#include "analysis/ByteSource.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qel {
namespace {

// The i / 251 term keeps the pattern from repeating every 256 bytes: bytes 0 and 16384 would both
// be 0 without it, but the second is 65, so data taken from a wrong offset shows.
std::vector<std::uint8_t> fPattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

TEST(FileSource, ReadsAnywhereAsTheBytesInMemory) {
    test::TTempDir dir;
    const std::vector<std::uint8_t> bytes = fPattern(70000);
    dir.write("f.bin", std::string(bytes.begin(), bytes.end()));
    const TFileSource file(dir.folder() + "f.bin");
    const TMemorySource memory(bytes.data(), bytes.size());
    ASSERT_TRUE(file.fIsOpen());
    // Forwards, backwards, across block ends, larger than a block, up to the last byte.
    const std::vector<std::pair<std::uint64_t, std::size_t>> reads{
        {0, 2},     {60, 4},     {16380, 8},     {2, 4},       {40000, 30000}, {69996, 4},
        {69999, 1}, {16384, 16}, {32760, 16400}, {100, 16384}, {0, 70000},     {50000, 0}};
    for (const auto& [offset, count] : reads) {
        std::vector<std::uint8_t> fromFile, fromMemory;
        ASSERT_TRUE(file.fReadBytes(offset, count, fromFile)) << offset << "+" << count;
        ASSERT_TRUE(memory.fReadBytes(offset, count, fromMemory));
        EXPECT_EQ(fromFile, fromMemory) << offset << "+" << count;
    }
    std::vector<std::uint8_t> past;
    EXPECT_FALSE(file.fReadBytes(69999, 2, past));
}

TEST(FileSource, AFileThatShrankAfterOpeningFailsWhereItEnds) {
    test::TTempDir dir;
    const std::vector<std::uint8_t> bytes = fPattern(40000);
    dir.write("f.bin", std::string(bytes.begin(), bytes.end()));
    const TFileSource file(dir.folder() + "f.bin");
    std::filesystem::resize_file(dir.folder() + "f.bin", 20000);
    std::uint32_t value = 0;
    // Bytes 19996 to 19999 are the last four left; a read from 19998 needs two bytes more than
    // there are.
    EXPECT_TRUE(file.fReadU32(19996, value));
    EXPECT_FALSE(file.fReadU32(19998, value));
    EXPECT_FALSE(file.fReadU32(30000, value));
}

} // namespace
} // namespace qel
