/*
 * Keeps the store's three buffers in step as rows are added, replaced and removed. New text goes
 * to the end of data_, and a row's start is recorded only after its text and ends are written.
 * Replacing and erasing count the abandoned bytes in unused_, which decides when the text is
 * compacted.
 */
#include "catalogue/TableRowStore.h"

#include <limits>
#include <stdexcept>

namespace qel {

TRow TRowStore::fRow(std::size_t row) const {
    TRow values;
    values.reserve(fieldCount_);
    for (std::size_t field = 0; field < fieldCount_; ++field)
        values.emplace_back(fValue(row, field));
    return values;
}

// Ends are running totals within the row: ab, an empty text and cde give 2, 2, 5, so the third
// value spans bytes 2 to 5. The caller must have made room in ends_ at base.
template <typename TText>
std::uint64_t TRowStore::fValuesWrite(std::span<const TText> values, std::size_t base) {
    if (values.size() != fieldCount_)
        throw std::logic_error("TRowStore: " + std::to_string(values.size()) + " values for " +
                               std::to_string(fieldCount_) + " fields");
    std::size_t bytes = 0;
    for (const TText& value : values)
        bytes += value.size();
    // The ends are summed in 32 bits, so the total is checked before anything is written.
    if (bytes > std::numeric_limits<std::uint32_t>::max())
        throw std::runtime_error("A row of the table holds more than 4 GiB of text");
    const std::uint64_t start = data_.size();
    std::uint32_t end = 0;
    for (std::size_t field = 0; field < fieldCount_; ++field) {
        data_ += values[field];
        end += static_cast<std::uint32_t>(values[field].size());
        ends_.pSet(base + field, end);
    }
    return start;
}

// The start is added last, so fSize counts the row only once it is complete. On failure ends_
// shrinks back, keeping fieldCount_ entries per row.
template <typename TText> void TRowStore::pAppendValues(std::span<const TText> values) {
    const std::size_t base = ends_.fSize();
    ends_.pResize(base + fieldCount_);
    try {
        starts_.pPushBack(fValuesWrite(values, base));
    } catch (...) {
        ends_.pResize(base);
        throw;
    }
}

void TRowStore::pAppend(std::span<const std::string> values) {
    pAppendValues(values);
}

void TRowStore::pAppend(std::span<const std::string_view> values) {
    pAppendValues(values);
}

void TRowStore::pReplace(std::size_t row, std::span<const std::string> values) {
    // Read before the write, which overwrites the ends that give this size.
    const std::size_t oldBytes = fRowBytes(row);
    const std::size_t base = row * fieldCount_;
    std::vector<std::uint64_t> oldEnds(fieldCount_);
    for (std::size_t field = 0; field < fieldCount_; ++field)
        oldEnds[field] = ends_[base + field];
    try {
        starts_.pSet(row, fValuesWrite(values, base));
    } catch (...) {
        for (std::size_t field = 0; field < fieldCount_; ++field)
            ends_.pSet(base + field, oldEnds[field]);
        throw;
    }
    unused_ += oldBytes;
    pCompactIfWasteful();
}

// Later rows move up by one number, so row numbers held elsewhere must be lowered by the caller.
void TRowStore::pErase(std::size_t row) {
    unused_ += fRowBytes(row);
    starts_.pErase(row, row + 1);
    ends_.pErase(row * fieldCount_, (row + 1) * fieldCount_);
    if (starts_.fEmpty()) {
        data_.clear();
        unused_ = 0;
    }
    pCompactIfWasteful();
}

void TRowStore::pReserve(std::size_t rows, std::size_t textBytes) {
    starts_.pReserve(rows);
    ends_.pReserve(rows * fieldCount_);
    data_.reserve(textBytes);
}

void TRowStore::pCompactIfWasteful() {
    // Small leftovers are not worth a copy of the whole buffer.
    constexpr std::size_t kMinWaste = 64 * 1024;
    // With 100000 unused bytes, a buffer of 180000 is rewritten but one of 300000 is not, as less
    // than half of it is waste.
    if (unused_ < kMinWaste || unused_ * 2 < data_.size()) return;
    std::string compact;
    compact.reserve(data_.size() - unused_);
    for (std::size_t row = 0; row < starts_.fSize(); ++row) {
        const std::uint64_t start = compact.size();
        // The ends are relative to the row's start, so moving the text changes only the start.
        compact.append(data_, static_cast<std::size_t>(starts_[row]), fRowBytes(row));
        starts_.pSet(row, start);
    }
    data_ = std::move(compact);
    unused_ = 0;
}

} // namespace qel
