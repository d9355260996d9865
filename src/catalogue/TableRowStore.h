#pragma once
// The rows of a table, held compactly: the values of all rows one after another in one character
// buffer, and per row where it starts there and where each of its values ends. A value costs its
// bytes and usually two bytes of offset, instead of a string object and an allocation of its own.
//
// A replaced or removed row leaves its old bytes in the buffer; once they outweigh the live ones,
// the buffer is rewritten without them.
#include "catalogue/PackedOffsets.h"
#include "catalogue/TableRow.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class TRowStore {
  public:
    explicit TRowStore(std::size_t fieldCount = 0) : fieldCount_(fieldCount) {}

    std::size_t fFieldCount() const { return fieldCount_; }
    std::size_t fSize() const { return starts_.fSize(); }
    bool fEmpty() const { return starts_.fEmpty(); }

    // Valid until the store next changes.
    std::string_view fValue(std::size_t row, std::size_t field) const {
        const std::size_t base = row * fieldCount_;
        const std::uint64_t start = starts_[row];
        const std::uint64_t begin = field == 0 ? 0 : ends_[base + field - 1];
        return std::string_view(data_).substr(start + begin, ends_[base + field] - begin);
    }
    TRow fRow(std::size_t row) const;

    // values holds one text per field. Raises std::runtime_error for a row of 4 GiB or more.
    void pAppend(std::span<const std::string> values);
    void pAppend(std::span<const std::string_view> values);
    void pReplace(std::size_t row, std::span<const std::string> values);
    void pErase(std::size_t row);
    // Makes room for about rows rows holding textBytes of text in all, so that loading a table
    // does not copy the buffers over and over as they grow. Room that stays unused is never
    // touched, so it costs address space, not memory.
    void pReserve(std::size_t rows, std::size_t textBytes);

  private:
    std::size_t fieldCount_;
    std::string data_;
    TPackedOffsets starts_{4};
    TPackedOffsets ends_{2}; // fieldCount_ per row, relative to the row's start
    std::size_t unused_ = 0; // bytes of data_ that no row refers to any more

    // Writes the values at the end of the buffer and their ends into ends_ at base.
    template <typename TText> std::uint64_t fValuesWrite(std::span<const TText> values, std::size_t base);
    template <typename TText> void pAppendValues(std::span<const TText> values);
    void pCompactIfWasteful();
    std::size_t fRowBytes(std::size_t row) const {
        return fieldCount_ == 0 ? 0 : static_cast<std::size_t>(ends_[row * fieldCount_ + fieldCount_ - 1]);
    }
};

} // namespace qel
