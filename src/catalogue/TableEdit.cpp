/*
 * Carries a change from the edit buffer into the row store while keeping the view, the hash
 * indexes and the cursor in step. Edit or Append fills the buffer and sets the state, Post hands
 * it to pPostEdit or pPostInsert, and Cancel throws it away. The view holds row numbers and the
 * hash indexes hold view positions, so each change has to renumber, extend or drop whatever it
 * makes stale.
 */
#include "catalogue/TableImpl.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qel {

// Stores the edited copy unless it equals the stored row. The view is rebuilt only when a field
// the filter or the order reads has changed; hash indexes on changed fields are dropped.
void TTable::TImpl::pPostEdit() {
    const int row = fCurrentRow();
    const auto stored = static_cast<std::size_t>(row);
    bool viewAffected = false;
    bool anyChange = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // A value typed back to what was stored counts as no change, so it costs no index and does
        // not mark the table as changed.
        if (rows.fValue(stored, i) == buffer[i]) continue;
        anyChange = true;
        const int field = static_cast<int>(i);
        if (filter.fUsesField(field) ||
            std::find(sortFields.begin(), sortFields.end(), field) != sortFields.end())
            viewAffected = true;
        std::erase_if(locateIndexes, [field](const auto& entry) { return entry.second.fUsesField(field); });
    }
    state = TState::Browse;
    if (!anyChange) {
        buffer.clear();
        return;
    }
    rows.pReplace(stored, buffer);
    buffer.clear();
    changed = true;
    if (!viewAffected) return;
    // Must be read before the view is rebuilt: if the edited row no longer passes the filter, this
    // is the row the cursor falls to.
    const int following =
        pos + 1 < static_cast<int>(view.size()) ? view[static_cast<std::size_t>(pos) + 1] : -1;
    pViewBuild();
    // Replacing a row keeps its number, so the number finds the row again wherever the order has
    // put it.
    const int position = fViewPosition(row);
    if (position >= 0)
        pCursorAt(position);
    else
        pCursorAfterRemoval(following);
}

// Adds the new row at the end of the file order and at its place in the view.
void TTable::TImpl::pPostInsert() {
    const int previousRow = fCurrentRow();
    const int row = static_cast<int>(rows.fSize());
    // Comes first so that, if the store throws, the state and the buffer still hold the pending
    // insert.
    rows.pAppend(buffer);
    buffer.clear();
    state = TState::Browse;
    changed = true;
    // The row is stored but stays out of the view. No view position shifts, so the hash indexes
    // remain valid and the cursor keeps its row.
    if (!filter.fPasses(rows, static_cast<std::size_t>(row))) {
        if (previousRow < 0) pCursorFirst();
        return;
    }
    // Ties keep file order, and the new row is last in file order: it goes after its equals.
    const auto place = sortFields.empty()
                           ? view.end()
                           : std::upper_bound(view.begin(), view.end(), row,
                                              [this](int a, int b) { return fRowBefore(a, b); });
    // Both are worked out before the insert, which invalidates the iterator.
    const int position = static_cast<int>(place - view.begin());
    const bool atEnd = place == view.end();
    view.insert(place, row);
    // At the end no other position shifts, and adding the highest position keeps each match list
    // ascending. Anywhere else the later rows move down by one, which makes the stored positions
    // wrong.
    if (atEnd) {
        for (auto& [list, index] : locateIndexes)
            index.pAppend(rows, row, position);
    } else {
        locateIndexes.clear();
    }
    pCursorAt(position);
}

void TTable::Edit() {
    d->pCheckWritable();
    // A second Edit, or one during an insert, keeps the buffer as it is, with the values already
    // entered.
    if (d->state != TState::Browse) return;
    const int row = d->fCurrentRow();
    if (row < 0) throw std::runtime_error("Cannot edit: the table has no current row" + d->fWhere());
    d->buffer = d->rows.fRow(static_cast<std::size_t>(row));
    d->state = TState::Edit;
}

// The cursor is left alone, so Cancel returns to the row that was current before.
void TTable::Append() {
    d->pCheckWritable();
    d->pBrowseMode(*this);
    d->buffer.assign(d->fields.size(), std::string());
    d->state = TState::Insert;
}

void TTable::Post() {
    d->pCheckWritable();
    if (d->state == TState::Browse)
        throw std::runtime_error("Cannot post: the table is not being edited" + d->fWhere());
    const int rowBefore = d->fCurrentRow();
    const int posBefore = d->pos;
    if (d->state == TState::Edit)
        d->pPostEdit();
    else
        d->pPostInsert();
    // Both are compared: a re-sorted row keeps its number but changes position, while a row that
    // leaves the view can hand its position to another row.
    if (d->fCurrentRow() != rowBefore || d->pos != posBefore) d->pNotify(d->afterScroll, *this);
}

void TTable::Cancel() {
    d->state = TState::Browse;
    d->buffer.clear();
}

// During an insert there is no stored row yet, so this only discards the buffer. During an edit
// the changes are dropped and the stored row is deleted.
void TTable::Delete() {
    d->pCheckWritable();
    const bool inserting = d->state == TState::Insert;
    Cancel();
    if (inserting) return;
    const int row = d->fCurrentRow();
    if (row < 0) throw std::runtime_error("Cannot delete: the table has no current row" + d->fWhere());
    const int following =
        d->pos + 1 < static_cast<int>(d->view.size()) ? d->view[static_cast<std::size_t>(d->pos) + 1] : -1;
    d->rows.pErase(static_cast<std::size_t>(row));
    d->view.erase(d->view.begin() + d->pos);
    // Erasing a row lowers the number of each later row by one. Deleting row 4 from the view 2, 4,
    // 7 leaves 2, 6, and the following row 7 is likewise looked up as 6.
    for (int& other : d->view)
        if (other > row) --other;
    d->locateIndexes.clear();
    d->changed = true;
    d->pCursorAfterRemoval(following < 0 ? -1 : (following > row ? following - 1 : following));
    d->pNotify(d->afterScroll, *this);
}

} // namespace qel
