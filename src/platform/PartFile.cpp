/*
 * Writes a download to a part file and renames it to its destination on commit, so the destination
 * never shows a half-written file. Without a commit the destructor deletes the part, unless it was
 * opened as a kept one. A failed write or commit deletes either kind.
 */
#include "platform/PartFile.h"

#include "common/WriteAll.h"

#include <cstdio>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

TPartFile::TPartFile(std::string dest) : dest_(std::move(dest)), part_(dest_ + ".part") {
    pOpen(O_TRUNC);
}

TPartFile::TPartFile(std::string dest, std::string part)
    : dest_(std::move(dest)), part_(std::move(part)), kept_(true) {
    pOpen(0);
}

void TPartFile::pOpen(int flags) {
    fd_ = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
    if (fd_ < 0) throw std::runtime_error("Unable to write to " + part_);
}

TPartFile::~TPartFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !kept_) ::unlink(part_.c_str());
}

void TPartFile::pFail() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(part_.c_str());
    throw std::runtime_error("Unable to write to " + part_);
}

void TPartFile::pStartAt(std::int64_t kept) {
    struct stat status {};
    // A kept length beyond the file's end is refused, since ftruncate would fill the gap with
    // zeros.
    if (fd_ < 0 || kept < 0 || ::fstat(fd_, &status) != 0 || status.st_size < kept) pFail();
    if (::ftruncate(fd_, kept) != 0 || ::lseek(fd_, kept, SEEK_SET) != kept) pFail();
}

void TPartFile::pWrite(std::string_view bytes) {
    if (fd_ < 0 || !fWriteAll(fd_, bytes)) pFail();
}

void TPartFile::pCommit() {
    if (fd_ < 0) pFail();
    const int fd = fd_;
    // Cleared before close, so that pFail does not close the descriptor again.
    fd_ = -1;
    if (::close(fd) != 0 || std::rename(part_.c_str(), dest_.c_str()) != 0) pFail();
    committed_ = true;
}

} // namespace qel
