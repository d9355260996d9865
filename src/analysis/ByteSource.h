#pragma once
// Random access to the bytes of a file or of a memory block, with every read checked against the
// end: a read that would pass the end (or overflow the offset arithmetic) fails instead.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace qel {

class TByteSource {
  public:
    virtual ~TByteSource() = default;
    virtual std::uint64_t fSize() const = 0;
    // Copies count bytes at offset into out; false when the range is not wholly inside.
    bool fRead(std::uint64_t offset, std::size_t count, std::uint8_t* out) const;
    bool fReadU16(std::uint64_t offset, std::uint16_t& value) const;
    bool fReadU32(std::uint64_t offset, std::uint32_t& value) const;
    // count bytes at offset; false when the range is not wholly inside.
    bool fReadBytes(std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& out) const;
    bool fContains(std::uint64_t offset, std::uint64_t count) const {
        return offset <= fSize() && count <= fSize() - offset;
    }

  protected:
    // Called only with a range that fContains accepted.
    virtual bool fReadInside(std::uint64_t offset, std::size_t count, std::uint8_t* out) const = 0;
};

class TMemorySource final : public TByteSource {
  public:
    TMemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t fSize() const override { return size_; }

  private:
    bool fReadInside(std::uint64_t offset, std::size_t count, std::uint8_t* out) const override;
    const std::uint8_t* data_;
    std::size_t size_;
};

// Reads a file on demand, so that only the few parts needed are read, whatever the file's size.
class TFileSource final : public TByteSource {
  public:
    explicit TFileSource(const std::filesystem::path& path);
    bool fIsOpen() const { return open_; }
    std::uint64_t fSize() const override { return size_; }

  private:
    bool fReadInside(std::uint64_t offset, std::size_t count, std::uint8_t* out) const override;
    bool fWindowFill(std::uint64_t offset) const;

    mutable std::ifstream in_;
    std::uint64_t size_ = 0;
    bool open_ = false;
    // The last block read. A version lookup makes dozens of small reads close together (headers,
    // section table, resource directory); each would otherwise cost a seek and a read of the system.
    mutable std::vector<std::uint8_t> window_;
    mutable std::uint64_t windowStart_ = 0;
};

// Little-endian numbers from a buffer the caller has already checked.
inline std::uint16_t fLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t fLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace qel
