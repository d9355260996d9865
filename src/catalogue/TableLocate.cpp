/*
 * Maps the values of a field list, joined into one key, to the view positions of the rows that
 * hold them. Rows and searched values must form their keys in the same way, or a lookup would miss
 * rows that match.
 */
#include "catalogue/TableLocate.h"

#include <algorithm>
#include <utility>

namespace qel {

namespace {

// Each value is preceded by its length, so that no two different value lists share a key.
void pKeyPartAdd(std::string& key, std::string_view value) {
    key += std::to_string(value.size());
    key += ':';
    key += value;
}

} // namespace

TLocateIndex::TLocateIndex(std::vector<int> fields, const TRowStore& rows, const std::vector<int>& view)
    : fields_(std::move(fields)) {
    // Walking the view in order leaves each position list ascending, so its front is the first
    // match.
    for (std::size_t position = 0; position < view.size(); ++position)
        positions_[fRowKey(rows, view[position])].push_back(static_cast<int>(position));
}

std::string TLocateIndex::fRowKey(const TRowStore& rows, int row) const {
    const auto at = static_cast<std::size_t>(row);
    // One value cannot be confused with another, so it serves as the key without a length;
    // fMatches makes the same exception.
    if (fields_.size() == 1) return std::string(rows.fValue(at, static_cast<std::size_t>(fields_.front())));
    std::string key;
    for (int field : fields_)
        pKeyPartAdd(key, rows.fValue(at, static_cast<std::size_t>(field)));
    return key;
}

// The caller ensures one value per field. The returned pointer is into this index and is good only
// while the index exists.
const std::vector<int>* TLocateIndex::fMatches(const std::vector<std::string>& values) const {
    std::string key;
    if (values.size() == 1) {
        key = values.front();
    } else {
        for (const std::string& value : values)
            pKeyPartAdd(key, value);
    }
    const auto found = positions_.find(key);
    return found == positions_.end() ? nullptr : &found->second;
}

void TLocateIndex::pAppend(const TRowStore& rows, int row, int position) {
    positions_[fRowKey(rows, row)].push_back(position);
}

bool TLocateIndex::fUsesField(int field) const {
    return std::find(fields_.begin(), fields_.end(), field) != fields_.end();
}

} // namespace qel
