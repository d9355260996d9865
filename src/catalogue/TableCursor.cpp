/*
 * Moves a table's cursor over the view and answers Locate through hash indexes, which are built on
 * first use and kept per field list. The moves and Locate first check that the table is open and
 * post a pending edit, and only then read the position, because posting can reorder the view or
 * move the cursor. The position, bof and eof are set before afterScroll runs, so the callback sees
 * the finished move.
 */
#include "catalogue/TableImpl.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qel {

// Puts the cursor where a row that left the view stood: on the row that followed it, else on
// the last row with Eof set.
void TTable::TImpl::pCursorAfterRemoval(int followingRow) {
    const int following = followingRow < 0 ? -1 : fViewPosition(followingRow);
    if (following >= 0) {
        pCursorAt(following);
    } else if (!view.empty()) {
        pos = static_cast<int>(view.size()) - 1;
        bof = false;
        eof = true;
    } else {
        pos = -1;
        bof = eof = true;
    }
}

// The returned reference points into locateIndexes, so it lasts only until that entry is dropped
// by an edit, an insert or a delete.
const TLocateIndex& TTable::TImpl::fLocateIndex(const std::string& fieldNames,
                                                const std::vector<std::string>& values) {
    auto found = locateIndexes.find(fieldNames);
    if (found == locateIndexes.end()) {
        std::vector<int> list = fFieldList(fieldMap, fieldNames);
        found = locateIndexes.emplace(fieldNames, TLocateIndex(std::move(list), rows, view)).first;
    }
    // Checked for a cached index too, since fMatches builds its key from the values alone: the
    // single value 1:a1:b would equal the key of the two values a and b.
    if (found->second.fFieldCount() != values.size())
        throw std::runtime_error("Locate: " + std::to_string(found->second.fFieldCount()) + " fields but " +
                                 std::to_string(values.size()) + " values");
    return found->second;
}

void TTable::First() {
    d->pCheckActive();
    d->pBrowseMode(*this);
    d->pCursorFirst();
    d->pNotify(d->afterScroll, *this);
}

void TTable::Last() {
    d->pCheckActive();
    d->pBrowseMode(*this);
    // An empty view gives -1 here, the mark for no current row.
    d->pos = static_cast<int>(d->view.size()) - 1;
    d->eof = true;
    d->bof = d->view.empty();
    d->pNotify(d->afterScroll, *this);
}

void TTable::Next() {
    d->pCheckActive();
    d->pBrowseMode(*this);
    if (d->pos + 1 < static_cast<int>(d->view.size())) {
        d->pCursorAt(d->pos + 1);
        d->pNotify(d->afterScroll, *this);
    } else {
        // The cursor stays on the last row; only eof tells the caller that the move failed, and
        // afterScroll does not run.
        d->eof = true;
    }
}

void TTable::Prior() {
    d->pCheckActive();
    d->pBrowseMode(*this);
    if (d->pos > 0) {
        d->pCursorAt(d->pos - 1);
        d->pNotify(d->afterScroll, *this);
    } else {
        d->bof = true;
    }
}

bool TTable::Eof() const {
    return d->eof;
}
bool TTable::Bof() const {
    return d->bof;
}
bool TTable::IsEmpty() const {
    return d->view.empty();
}
int TTable::RecordCount() const {
    return static_cast<int>(d->view.size());
}
int TTable::RecNo() const {
    // During an insert pos still marks the row that was current before Append. An empty view has
    // pos -1 and so gives 0 as well.
    return d->state == TState::Insert ? 0 : d->pos + 1;
}

void TTable::setRecNo(int recNo) {
    d->pCheckActive();
    d->pBrowseMode(*this);
    if (d->view.empty()) return;
    // Out-of-range numbers go to the nearest end: with 5 rows, 0 becomes position 0 and 99 becomes
    // position 4.
    const int position = std::clamp(recNo, 1, static_cast<int>(d->view.size())) - 1;
    if (position == d->pos) return;
    d->pCursorAt(position);
    d->pNotify(d->afterScroll, *this);
}

bool TTable::Locate(const std::string& fields, const std::vector<std::string>& values) {
    d->pCheckActive();
    d->pBrowseMode(*this);
    const std::vector<int>* matches = d->fLocateIndex(fields, values).fMatches(values);
    if (!matches) return false;
    d->pCursorAt(matches->front());
    d->pNotify(d->afterScroll, *this);
    return true;
}

// Unlike Locate, this neither posts a pending edit nor moves the cursor, so it answers from the
// stored rows, not from the buffer.
std::vector<int> TTable::LocateAll(const std::string& fields, const std::vector<std::string>& values) const {
    d->pCheckActive();
    const std::vector<int>* matches = d->fLocateIndex(fields, values).fMatches(values);
    std::vector<int> recNos;
    if (matches) {
        recNos.reserve(matches->size());
        for (int position : *matches)
            recNos.push_back(position + 1);
    }
    return recNos;
}

} // namespace qel
