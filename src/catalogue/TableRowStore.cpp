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

template <typename TText>
std::uint64_t TRowStore::fValuesWrite(std::span<const TText> values, std::size_t base) {
    if (values.size() != fieldCount_)
        throw std::logic_error("TRowStore: " + std::to_string(values.size()) + " values for " +
                               std::to_string(fieldCount_) + " fields");
    std::size_t bytes = 0;
    for (const TText& value : values)
        bytes += value.size();
    if (bytes > std::numeric_limits<std::uint32_t>::max())
        throw std::runtime_error("A row of the table holds more than 4 GiB of text");
    const std::uint64_t start = data_.size();
    std::uint32_t end = 0;
    for (std::size_t field = 0; field < fieldCount_; ++field) {
        data_ += values[field];
        end += static_cast<std::uint32_t>(values[field].size());
        ends_[base + field] = end;
    }
    return start;
}

template <typename TText> void TRowStore::pAppendValues(std::span<const TText> values) {
    const std::size_t base = ends_.size();
    ends_.resize(base + fieldCount_);
    try {
        starts_.push_back(fValuesWrite(values, base));
    } catch (...) {
        ends_.resize(base);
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
    const std::size_t oldBytes = fRowBytes(row);
    const std::vector<std::uint32_t> oldEnds(ends_.begin() + static_cast<std::ptrdiff_t>(row * fieldCount_),
                                             ends_.begin() +
                                                 static_cast<std::ptrdiff_t>((row + 1) * fieldCount_));
    try {
        starts_[row] = fValuesWrite(values, row * fieldCount_);
    } catch (...) {
        std::copy(oldEnds.begin(), oldEnds.end(),
                  ends_.begin() + static_cast<std::ptrdiff_t>(row * fieldCount_));
        throw;
    }
    unused_ += oldBytes;
    pCompactIfWasteful();
}

void TRowStore::pErase(std::size_t row) {
    unused_ += fRowBytes(row);
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(row));
    const auto base = ends_.begin() + static_cast<std::ptrdiff_t>(row * fieldCount_);
    ends_.erase(base, base + static_cast<std::ptrdiff_t>(fieldCount_));
    if (starts_.empty()) {
        data_.clear();
        unused_ = 0;
    }
    pCompactIfWasteful();
}

void TRowStore::pReserve(std::size_t rows, std::size_t textBytes) {
    starts_.reserve(rows);
    ends_.reserve(rows * fieldCount_);
    data_.reserve(textBytes);
}

void TRowStore::pCompactIfWasteful() {
    // Small leftovers are not worth a copy of the whole buffer.
    constexpr std::size_t kMinWaste = 64 * 1024;
    if (unused_ < kMinWaste || unused_ * 2 < data_.size()) return;
    std::string compact;
    compact.reserve(data_.size() - unused_);
    for (std::size_t row = 0; row < starts_.size(); ++row) {
        const std::uint64_t start = compact.size();
        compact.append(data_, starts_[row], fRowBytes(row));
        starts_[row] = start;
    }
    data_ = std::move(compact);
    unused_ = 0;
}

} // namespace qel
