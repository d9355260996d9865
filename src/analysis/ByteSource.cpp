#include "analysis/ByteSource.h"

#include <cstring>
#include <limits>

namespace qel {

bool TByteSource::fRead(std::uint64_t offset, std::size_t count, std::uint8_t* out) const {
    if (!fContains(offset, count)) return false;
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
    if (!fContains(offset, count)) return false;
    out.resize(count);
    return fRead(offset, count, out.data());
}

bool TMemorySource::fReadInside(std::uint64_t offset, std::size_t count, std::uint8_t* out) const {
    std::memcpy(out, data_ + offset, count);
    return true;
}

TFileSource::TFileSource(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return;
    in_.open(path, std::ios::binary);
    if (!in_) return;
    size_ = size;
    open_ = true;
}

bool TFileSource::fReadInside(std::uint64_t offset, std::size_t count, std::uint8_t* out) const {
    if (!open_ || offset > static_cast<std::uint64_t>(std::numeric_limits<std::streamoff>::max()))
        return false;
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
    // A file that shrank since it was opened reads short: treat that as a failed read.
    return in_.gcount() == static_cast<std::streamsize>(count);
}

} // namespace qel
