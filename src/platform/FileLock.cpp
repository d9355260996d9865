/*
 * Ties a flock to the lifetime of an object: fTryTake opens and locks the file, and only then
 * builds the TFileLock that owns the descriptor. Reading and replacing go through that same
 * descriptor, so they reach the locked file even if its path has come to name another.
 */
#include "platform/FileLock.h"

#include "common/WriteAll.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qel {

TFileLock::TTry TFileLock::fTryTake(const std::string& path, std::unique_ptr<TFileLock>& lock,
                                    std::string& error) {
    // A lock the caller still holds here is released before the attempt, and Busy or Failed leaves
    // the pointer null.
    lock.reset();
    constexpr int kFlags = O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY;
    int fd = ::open(path.c_str(), O_RDWR | kFlags, 0666);
    // A lock file another user made (and may not let us write) still locks when read only.
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | kFlags, 0666);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return TTry::Failed;
    }
    int locked = 0;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Saved first because close may overwrite errno.
        const int reason = errno;
        ::close(fd);
        if (reason == EWOULDBLOCK) return TTry::Busy;
        error = path + ": " + std::strerror(reason);
        return TTry::Failed;
    }
    lock.reset(new TFileLock(fd));
    return TTry::Taken;
}

TFileLock::~TFileLock() {
    // Closing the only descriptor of this opening releases the lock.
    ::close(fd_);
}

std::string TFileLock::fRead() const {
    char buffer[4096];
    const ssize_t size = ::pread(fd_, buffer, sizeof buffer, 0);
    return size > 0 ? std::string(buffer, static_cast<size_t>(size)) : std::string();
}

bool TFileLock::fReplace(std::string_view content) {
    // Truncation leaves the offset where the last write ended; without the seek a second note
    // would start after a run of zero bytes.
    return ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0 && fWriteAll(fd_, content);
}

} // namespace qel
