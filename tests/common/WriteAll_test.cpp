/*
 * Checks that fWriteAll delivers a large block whole through a pipe and that a failed write
 * returns false with errno still telling why.
 */
#include "common/WriteAll.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace qel {
namespace {

// More than a pipe holds, so write(2) takes it in parts while the reader empties the pipe.
TEST(WriteAll, WritesEveryByteThroughPartialWrites) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string bytes(1 << 20, '\0');
    // The pattern repeats after 251 bytes, which does not divide 4096, so a lost or swapped block
    // would show.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    std::string received;
    std::thread reader([&] {
        char block[4096];
        for (ssize_t n; (n = ::read(fds[0], block, sizeof block)) > 0;)
            received.append(block, static_cast<std::size_t>(n));
    });
    // The reader must already be running, or this call would block once the pipe is full.
    const bool written = fWriteAll(fds[1], bytes);
    ::close(fds[1]);
    // The reader ends only when read returns 0, which needs the write end closed first.
    reader.join();
    ::close(fds[0]);
    EXPECT_TRUE(written);
    EXPECT_EQ(received, bytes);
}

TEST(WriteAll, FullDiskFailsWithItsReason) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    // Cleared so that ENOSPC below can only come from the call under test.
    errno = 0;
    EXPECT_FALSE(fWriteAll(fd, "x"));
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
}

} // namespace
} // namespace qel
