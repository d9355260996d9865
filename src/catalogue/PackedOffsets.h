#pragma once
// A list of unsigned offsets held in the narrowest of 2, 4 or 8 bytes that fits every value stored
// so far. Offsets of table rows are nearly always small, so most lists never leave their first
// width; a larger value widens the whole list once, which keeps any size possible.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qel {

class TPackedOffsets {
  public:
    // bytes: the width to start with (2, 4 or 8).
    explicit TPackedOffsets(unsigned bytes = 2);

    std::size_t fSize() const;
    bool fEmpty() const { return fSize() == 0; }
    std::uint64_t operator[](std::size_t i) const {
        switch (bytes_) {
        case 2:
            return narrow_[i];
        case 4:
            return middle_[i];
        default:
            return wide_[i];
        }
    }

    void pSet(std::size_t i, std::uint64_t value);
    void pPushBack(std::uint64_t value);
    // New places hold 0.
    void pResize(std::size_t size);
    void pReserve(std::size_t size);
    void pErase(std::size_t first, std::size_t last);

  private:
    unsigned bytes_;
    std::vector<std::uint16_t> narrow_;
    std::vector<std::uint32_t> middle_;
    std::vector<std::uint64_t> wide_;

    void pWidenFor(std::uint64_t value);
};

} // namespace qel
