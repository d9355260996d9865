#include "common/RegularFileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace qel {

namespace {

// The rest of fd, or nothing when it fails or passes cap (a file may grow while it is read).
std::optional<std::string> fReadAll(int fd, std::int64_t expected, std::int64_t cap) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(expected));
    std::array<char, 64 * 1024> block{};
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return bytes;
        if (static_cast<std::int64_t>(bytes.size()) + n > cap) return std::nullopt;
        bytes.append(block.data(), static_cast<std::size_t>(n));
    }
}

} // namespace

std::optional<std::string> fRegularFileRead(const std::string& path, std::int64_t cap, TLinkRule links) {
    // O_NONBLOCK: opening a FIFO without writer returns at once; O_NOFOLLOW: a link is not opened.
    const int noFollow = links == TLinkRule::Refuse ? O_NOFOLLOW : 0;
    const int fd = ::open(path.c_str(), O_RDONLY | noFollow | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> content;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= cap)
        content = fReadAll(fd, st.st_size, cap);
    ::close(fd);
    return content;
}

} // namespace qel
