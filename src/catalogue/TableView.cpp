/*
 * Keeps the view, a list of row numbers that pass the filter, put in order by the sort fields. On
 * an active table the setters call pBrowseMode, work out the new filter or sort fields, rebuild
 * the view, place the cursor and notify afterScroll, in that order. On an inactive table they only
 * store the setting.
 */
#include "catalogue/TableImpl.h"

#include "common/Text.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qel {

// The first differing field decides: with sortFields {2, 0}, column 0 counts only when column 2
// ties. Values compare as text, so "10" comes before "9". Full ties give false, as
// std::stable_sort requires.
bool TTable::TImpl::fRowBefore(int a, int b) const {
    for (int field : sortFields) {
        const auto column = static_cast<std::size_t>(field);
        const int order = fCodePointCompare(rows.fValue(static_cast<std::size_t>(a), column),
                                            rows.fValue(static_cast<std::size_t>(b), column));
        if (order != 0) return order < 0;
    }
    return false;
}

void TTable::TImpl::pViewBuild() {
    view.clear();
    if (filter.fIsEmpty()) view.reserve(rows.fSize());
    for (std::size_t i = 0; i < rows.fSize(); ++i)
        if (filter.fPasses(rows, i)) view.push_back(static_cast<int>(i));
    // Stable, so ties keep row order: values b, a, b in rows 0 to 2 give the view 1, 0, 2.
    if (!sortFields.empty())
        std::stable_sort(view.begin(), view.end(), [this](int a, int b) { return fRowBefore(a, b); });
    locateIndexes.clear();
}

void TTable::setFilter(const std::string& expression) {
    if (!d->active || !d->filtered) {
        d->filterText = expression;
        return;
    }
    d->pBrowseMode(*this);
    // The new text goes in before parsing because fFilterParsed is not handed the expression; if
    // it throws, the old text returns and the old filter and view stay in force.
    std::string previous = std::exchange(d->filterText, expression);
    try {
        d->filter = d->fFilterParsed(d->fieldMap);
    } catch (...) {
        d->filterText = std::move(previous);
        throw;
    }
    d->pViewBuild();
    d->pCursorFirst();
    d->pNotify(d->afterScroll, *this);
}

const std::string& TTable::Filter() const {
    return d->filterText;
}

void TTable::setFiltered(bool on) {
    if (on == d->filtered) return;
    if (!d->active) {
        d->filtered = on;
        return;
    }
    d->pBrowseMode(*this);
    // Parsed before the flag changes, so a throw leaves the table unfiltered.
    d->filter = on ? d->fFilterParsed(d->fieldMap) : TTableFilter();
    d->filtered = on;
    d->pViewBuild();
    d->pCursorFirst();
    d->pNotify(d->afterScroll, *this);
}

bool TTable::Filtered() const {
    return d->filtered;
}

void TTable::AddIndex(const std::string& name, const std::string& fields) {
    if (name.empty()) throw std::runtime_error("An index needs a name");
    const bool inForce = d->active && name == d->indexName;
    if (inForce) fFieldList(d->fieldMap, fields); // refuses unknown fields before anything changes
    auto found = std::find_if(d->indexes.begin(), d->indexes.end(),
                              [&name](const TIndexDef& index) { return index.name == name; });
    if (found == d->indexes.end())
        d->indexes.push_back({name, fields});
    else
        found->fields = fields;
    // Redefining the index in force must also re-sort the view.
    if (inForce) setIndexName(name);
}

void TTable::setIndexName(const std::string& name) {
    if (!d->active) {
        // Field names are checked when the table opens and its fields are known.
        if (!name.empty() && std::none_of(d->indexes.begin(), d->indexes.end(),
                                          [&name](const TIndexDef& index) { return index.name == name; }))
            throw std::runtime_error("Index '" + name + "' not found");
        d->indexName = name;
        return;
    }
    d->pBrowseMode(*this);
    std::vector<int> sortFields = d->fSortFields(d->fieldMap, name);
    // Taken before the rebuild, since a row keeps its number but not its position: row 7 may move
    // from position 2 to 5.
    const int current = d->fCurrentRow();
    d->indexName = name;
    d->sortFields = std::move(sortFields);
    d->pViewBuild();
    if (current >= 0)
        d->pCursorAt(d->fViewPosition(current));
    else
        d->pCursorFirst();
    d->pNotify(d->afterScroll, *this);
}

} // namespace qel
