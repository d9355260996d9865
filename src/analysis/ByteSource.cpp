/*
 * Checks every requested range against the size of the source, then lets the memory or file source
 * copy the bytes. Small file reads are served from one cached window, larger ones go straight to
 * the stream. Stream and window change even in const reads, so one file source must not be read
 * from two threads at once.
 */
#include "analysis/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qel {

bool TByteSource::fRead(std::uint64_t offset, std::size_t count, std::uint8_t* out) const {
    if (!fContains(offset, count)) return false;
    // A read of zero bytes ends here, so out may then be null.
    return count == 0 || fReadInside(offset, count, out);
}

bool TByteSource::fReadU16(std::uint64_t offset, std::uint16_t& value) const {
    std::uint8_t b[2];
    if (!fRead(offset, sizeof b, b)) return false;
    value = fLe16(b);
    return true;
}

bool TByteSource::fReadU32(std::uint64_t offset, std::uint32_t& value) const {
    std::uint8_t b[4];
    if (!fRead(offset, sizeof b, b)) return false;
    value = fLe32(b);
    return true;
}

bool TByteSource::fReadBytes(std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& out) const {
    // Checked before the resize, so that a huge count from a damaged file allocates nothing.
    if (!fContains(offset, count)) return false;
    out.resize(count);
    return fRead(offset, count, out.data());
}

bool TMemorySource::fReadInside(std::uint64_t offset, std::size_t count, std::uint8_t* out) const {
    std::memcpy(out, data_ + offset, count);
    return true;
}

// On failure the size stays 0 and open_ false, so no read of one byte or more succeeds.
TFileSource::TFileSource(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return;
    in_.open(path, std::ios::binary);
    if (!in_) return;
    size_ = size;
    open_ = true;
}

namespace {
constexpr std::size_t kWindowSize = 16 * 1024;
} // namespace

// Reads the block from offset into the window; false when the file could not be read there.
bool TFileSource::fWindowFill(std::uint64_t offset) const {
    // Shorter near the end: size 20000 and offset 16384 give 3616 bytes.
    window_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kWindowSize, size_ - offset)));
    // An earlier short read leaves the stream in a failed state, in which seeking and reading
    // would fail too.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(reinterpret_cast<char*>(window_.data()), static_cast<std::streamsize>(window_.size()));
    // A file that shrank since it was opened reads short: only what was read is kept.
    window_.resize(static_cast<std::size_t>(std::max<std::streamsize>(in_.gcount(), 0)));
    windowStart_ = offset;
    return !window_.empty();
}

bool TFileSource::fReadInside(std::uint64_t offset, std::size_t count, std::uint8_t* out) const {
    if (!open_ || offset > static_cast<std::uint64_t>(std::numeric_limits<std::streamoff>::max()))
        return false;
    // Such a read can never fit the window, which is left as it was.
    if (count > kWindowSize) {
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
        return in_.gcount() == static_cast<std::streamsize>(count);
    }
    const auto inWindow = [&]() {
        // The first test keeps the unsigned subtraction from wrapping. With 16384 bytes from 1000,
        // 4 bytes at 17382 need 16386 and miss.
        return offset >= windowStart_ && offset - windowStart_ + count <= window_.size();
    };
    // A file that shrank since it was opened reads short: treat that as a failed read.
    if (!inWindow() && (!fWindowFill(offset) || !inWindow())) return false;
    std::memcpy(out, window_.data() + (offset - windowStart_), count);
    return true;
}

} // namespace qel
