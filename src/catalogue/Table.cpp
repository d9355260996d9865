#include "catalogue/Table.h"

#include "catalogue/DatapacketReader.h"
#include "catalogue/DatapacketText.h"
#include "catalogue/TableFilter.h"
#include "catalogue/TableLocate.h"
#include "common/Text.h"

#include <libxml/tree.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace qel {

namespace {

enum class TState { Browse, Edit, Insert };

struct TIndexDef {
    std::string name;
    std::string fields;
};

using TFieldMap = std::unordered_map<std::string, int>;

TFieldMap fFieldMap(const std::vector<TFieldDef>& fields) {
    TFieldMap map;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name.empty()) throw std::runtime_error("A field has no name");
        // The file form stores each field as an attribute of its rows.
        if (xmlValidateNCName(reinterpret_cast<const xmlChar*>(fields[i].name.c_str()), 0) != 0)
            throw std::runtime_error("The field name '" + fields[i].name + "' is not a valid attribute name");
        if (!map.emplace(fields[i].name, static_cast<int>(i)).second)
            throw std::runtime_error("Field '" + fields[i].name + "' is declared twice");
    }
    return map;
}

int fFieldRequired(const TFieldMap& map, const std::string& name) {
    const auto found = map.find(name);
    if (found == map.end()) throw std::runtime_error("Field '" + name + "' not found");
    return found->second;
}

// "Age;Ide;Ver" -> field indexes; blanks around the names are ignored.
std::vector<int> fFieldList(const TFieldMap& map, const std::string& names) {
    std::vector<int> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = names.find(';', start);
        const std::string name = fTrim(std::string_view(names).substr(start, end - start));
        if (name.empty()) throw std::runtime_error("Empty field name in the field list '" + names + "'");
        fields.push_back(fFieldRequired(map, name));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

} // namespace

struct TTable::TImpl {
    bool readOnly = false;
    std::string fileName;
    bool active = false;

    std::vector<TFieldDef> fields;
    TFieldMap fieldMap;
    TRows rows;
    bool changed = false;

    // Row numbers (into rows) passing the filter, in the order of the active index.
    std::vector<int> view;
    int pos = -1;
    bool eof = true;
    bool bof = true;

    TState state = TState::Browse;
    TRow buffer;

    std::string filterText;
    bool filtered = false;
    TTableFilter filter; // in force while active and filtered

    std::vector<TIndexDef> indexes;
    std::string indexName;
    std::vector<int> sortFields;

    // Keyed by the field list as the caller spells it, so that a repeated Locate resolves nothing.
    std::unordered_map<std::string, TLocateIndex> locateIndexes;

    TCallback afterOpen, afterScroll, afterChange;

    std::string fWhere() const { return fileName.empty() ? std::string() : " (" + fileName + ")"; }

    void pCheckActive() const {
        if (!active) throw std::runtime_error("Cannot perform this operation on a closed table" + fWhere());
    }
    void pCheckWritable() const {
        pCheckActive();
        if (readOnly) throw std::runtime_error("Cannot modify a read-only table" + fWhere());
    }

    TTableFilter fFilterParsed(const TFieldMap& map) const {
        return TTableFilter::fParse(filterText, [&map](std::string_view name) {
            const auto found = map.find(std::string(name));
            return found == map.end() ? -1 : found->second;
        });
    }

    std::vector<int> fSortFields(const TFieldMap& map, const std::string& name) const {
        if (name.empty()) return {};
        for (const TIndexDef& index : indexes)
            if (index.name == name) return fFieldList(map, index.fields);
        throw std::runtime_error("Index '" + name + "' not found");
    }

    bool fRowBefore(int a, int b) const {
        for (int field : sortFields) {
            const int order =
                fCodePointCompare(rows[static_cast<std::size_t>(a)][static_cast<std::size_t>(field)],
                                  rows[static_cast<std::size_t>(b)][static_cast<std::size_t>(field)]);
            if (order != 0) return order < 0;
        }
        return false;
    }

    void pViewBuild() {
        view.clear();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (filter.fPasses(rows[i])) view.push_back(static_cast<int>(i));
        if (!sortFields.empty())
            std::stable_sort(view.begin(), view.end(), [this](int a, int b) { return fRowBefore(a, b); });
        locateIndexes.clear();
    }

    int fViewPosition(int row) const {
        const auto found = std::find(view.begin(), view.end(), row);
        return found == view.end() ? -1 : static_cast<int>(found - view.begin());
    }

    int fCurrentRow() const { return pos < 0 ? -1 : view[static_cast<std::size_t>(pos)]; }

    void pCursorFirst() {
        pos = view.empty() ? -1 : 0;
        bof = true;
        eof = view.empty();
    }
    void pCursorAt(int position) {
        pos = position;
        bof = eof = false;
    }
    // Puts the cursor where a row that left the view stood: on the row that followed it, else on
    // the last row with Eof set.
    void pCursorAfterRemoval(int followingRow) {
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

    void pClear() {
        active = false;
        fields.clear();
        fieldMap.clear();
        rows.clear();
        view.clear();
        locateIndexes.clear();
        filter = TTableFilter();
        sortFields.clear();
        state = TState::Browse;
        buffer.clear();
        changed = false;
        pos = -1;
        eof = bof = true;
    }

    void pWriteBack() const {
        TDatapacketText text(fields);
        for (const TRow& row : rows) {
            text.pRowOpen();
            for (std::size_t i = 0; i < fields.size(); ++i)
                text.pAttribute(fields[i].name, row[i]);
            text.pRowClose();
        }
        text.pSave(fileName);
    }

    const TLocateIndex& fLocateIndex(const std::string& fieldNames, const std::vector<std::string>& values) {
        auto found = locateIndexes.find(fieldNames);
        if (found == locateIndexes.end()) {
            std::vector<int> list = fFieldList(fieldMap, fieldNames);
            found = locateIndexes.emplace(fieldNames, TLocateIndex(std::move(list), rows, view)).first;
        }
        if (found->second.fFieldCount() != values.size())
            throw std::runtime_error("Locate: " + std::to_string(found->second.fFieldCount()) +
                                     " fields but " + std::to_string(values.size()) + " values");
        return found->second;
    }

    void pBrowseMode(TTable& table) {
        if (state != TState::Browse) table.Post();
    }
    bool fPostEdit();
    void pPostInsert();

    // Callbacks run on a copy, so one may detach or replace itself while it runs.
    void pNotify(const TCallback& callback, TTable& table) const {
        if (!callback) return;
        const TCallback copy = callback;
        copy(table);
    }
};

// Stores the edited copy; false when it equals the stored row. The view is rebuilt only when a
// field the filter or the order reads has changed; hash indexes on changed fields are dropped.
bool TTable::TImpl::fPostEdit() {
    const int row = fCurrentRow();
    TRow& stored = rows[static_cast<std::size_t>(row)];
    bool viewAffected = false;
    bool anyChange = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (stored[i] == buffer[i]) continue;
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
        return false;
    }
    stored = std::move(buffer);
    buffer.clear();
    changed = true;
    if (!viewAffected) return true;
    const int following =
        pos + 1 < static_cast<int>(view.size()) ? view[static_cast<std::size_t>(pos) + 1] : -1;
    pViewBuild();
    const int position = fViewPosition(row);
    if (position >= 0)
        pCursorAt(position);
    else
        pCursorAfterRemoval(following);
    return true;
}

// Adds the new row at the end of the file order and at its place in the view.
void TTable::TImpl::pPostInsert() {
    const int previousRow = fCurrentRow();
    const int row = static_cast<int>(rows.size());
    rows.push_back(std::move(buffer));
    buffer.clear();
    state = TState::Browse;
    changed = true;
    if (!filter.fPasses(rows.back())) {
        if (previousRow < 0) pCursorFirst();
        return;
    }
    // Ties keep file order, and the new row is last in file order: it goes after its equals.
    const auto place = sortFields.empty()
                           ? view.end()
                           : std::upper_bound(view.begin(), view.end(), row,
                                              [this](int a, int b) { return fRowBefore(a, b); });
    const int position = static_cast<int>(place - view.begin());
    const bool atEnd = place == view.end();
    view.insert(place, row);
    if (atEnd) {
        for (auto& [list, index] : locateIndexes)
            index.pAppend(rows.back(), position);
    } else {
        locateIndexes.clear();
    }
    pCursorAt(position);
}

TTable::TTable(bool readOnly) : d(std::make_unique<TImpl>()) {
    d->readOnly = readOnly;
}

TTable::~TTable() {
    try {
        Close();
    } catch (...) {
        // A destructor cannot report; callers that need to know call Close themselves.
    }
}

void TTable::setFileName(const std::string& path) {
    d->fileName = path;
}
const std::string& TTable::FileName() const {
    return d->fileName;
}
bool TTable::Active() const {
    return d->active;
}

void TTable::Open() {
    if (d->active) return;
    if (d->fileName.empty()) throw std::runtime_error("The table has no file name to open");
    TDatapacketContent content = fDatapacketLoad(d->fileName);
    TFieldMap map = fFieldMap(content.fields);
    // Filter and index are checked before anything changes, so a failed open leaves the table closed.
    TTableFilter filter = d->filtered ? d->fFilterParsed(map) : TTableFilter();
    std::vector<int> sortFields = d->fSortFields(map, d->indexName);

    d->pClear();
    d->fields = std::move(content.fields);
    d->fieldMap = std::move(map);
    d->rows = std::move(content.rows);
    d->filter = std::move(filter);
    d->sortFields = std::move(sortFields);
    d->active = true;
    d->pViewBuild();
    d->pCursorFirst();
    d->pNotify(d->afterChange, *this);
    d->pNotify(d->afterOpen, *this);
    if (d->active && !d->view.empty()) d->pNotify(d->afterScroll, *this);
}

void TTable::CreateDataSet(const std::vector<TFieldDef>& fields) {
    Close();
    TFieldMap map = fFieldMap(fields);
    TTableFilter filter = d->filtered ? d->fFilterParsed(map) : TTableFilter();
    std::vector<int> sortFields = d->fSortFields(map, d->indexName);
    d->pClear();
    d->fields = fields;
    d->fieldMap = std::move(map);
    d->filter = std::move(filter);
    d->sortFields = std::move(sortFields);
    d->active = true;
    d->pViewBuild();
    d->pCursorFirst();
    d->pNotify(d->afterChange, *this);
    d->pNotify(d->afterOpen, *this);
}

void TTable::Close() {
    if (!d->active) return;
    Cancel();
    if (!d->fileName.empty()) {
        std::error_code ec;
        if (d->changed || !std::filesystem::exists(d->fileName, ec)) d->pWriteBack();
    }
    d->pClear();
    d->pNotify(d->afterChange, *this);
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
    return d->state == TState::Insert ? 0 : d->pos + 1;
}

void TTable::setRecNo(int recNo) {
    d->pCheckActive();
    d->pBrowseMode(*this);
    if (d->view.empty()) return;
    const int position = std::clamp(recNo, 1, static_cast<int>(d->view.size())) - 1;
    if (position == d->pos) return;
    d->pCursorAt(position);
    d->pNotify(d->afterScroll, *this);
}

const std::vector<TFieldDef>& TTable::Fields() const {
    return d->fields;
}

int TTable::FieldIndex(const std::string& name) const {
    const auto found = d->fieldMap.find(name);
    return found == d->fieldMap.end() ? -1 : found->second;
}

std::string TTable::FieldByName(const std::string& name) const {
    d->pCheckActive();
    const auto field = static_cast<std::size_t>(fFieldRequired(d->fieldMap, name));
    if (d->state != TState::Browse) return d->buffer[field];
    const int row = d->fCurrentRow();
    return row < 0 ? std::string() : d->rows[static_cast<std::size_t>(row)][field];
}

std::string TTable::FieldAt(int recNo, int fieldIndex) const {
    d->pCheckActive();
    if (recNo < 1 || recNo > static_cast<int>(d->view.size()))
        throw std::runtime_error("Row " + std::to_string(recNo) + " is outside the table's " +
                                 std::to_string(d->view.size()) + " rows");
    if (fieldIndex < 0 || fieldIndex >= static_cast<int>(d->fields.size()))
        throw std::runtime_error("Field number " + std::to_string(fieldIndex) + " is outside the table's " +
                                 std::to_string(d->fields.size()) + " fields");
    const int row = d->view[static_cast<std::size_t>(recNo) - 1];
    return d->rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(fieldIndex)];
}

void TTable::SetFieldByName(const std::string& name, const std::string& value) {
    d->pCheckWritable();
    const auto field = static_cast<std::size_t>(fFieldRequired(d->fieldMap, name));
    if (d->state == TState::Browse)
        throw std::runtime_error("Cannot set the field '" + name + "': the table is not being edited");
    d->buffer[field] = value;
}

void TTable::Edit() {
    d->pCheckWritable();
    if (d->state != TState::Browse) return;
    const int row = d->fCurrentRow();
    if (row < 0) throw std::runtime_error("Cannot edit: the table has no current row" + d->fWhere());
    d->buffer = d->rows[static_cast<std::size_t>(row)];
    d->state = TState::Edit;
}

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
    bool rowsChanged = true;
    if (d->state == TState::Edit)
        rowsChanged = d->fPostEdit();
    else
        d->pPostInsert();
    if (rowsChanged) d->pNotify(d->afterChange, *this);
    if (d->fCurrentRow() != rowBefore || d->pos != posBefore) d->pNotify(d->afterScroll, *this);
}

void TTable::Cancel() {
    d->state = TState::Browse;
    d->buffer.clear();
}

void TTable::Delete() {
    d->pCheckWritable();
    const bool inserting = d->state == TState::Insert;
    Cancel();
    if (inserting) return;
    const int row = d->fCurrentRow();
    if (row < 0) throw std::runtime_error("Cannot delete: the table has no current row" + d->fWhere());
    const int following =
        d->pos + 1 < static_cast<int>(d->view.size()) ? d->view[static_cast<std::size_t>(d->pos) + 1] : -1;
    d->rows.erase(d->rows.begin() + row);
    d->view.erase(d->view.begin() + d->pos);
    for (int& other : d->view)
        if (other > row) --other;
    d->locateIndexes.clear();
    d->changed = true;
    d->pCursorAfterRemoval(following < 0 ? -1 : (following > row ? following - 1 : following));
    d->pNotify(d->afterChange, *this);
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

void TTable::setFilter(const std::string& expression) {
    if (!d->active || !d->filtered) {
        d->filterText = expression;
        return;
    }
    d->pBrowseMode(*this);
    std::string previous = std::exchange(d->filterText, expression);
    try {
        d->filter = d->fFilterParsed(d->fieldMap);
    } catch (...) {
        d->filterText = std::move(previous);
        throw;
    }
    d->pViewBuild();
    d->pCursorFirst();
    d->pNotify(d->afterChange, *this);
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
    d->filter = on ? d->fFilterParsed(d->fieldMap) : TTableFilter();
    d->filtered = on;
    d->pViewBuild();
    d->pCursorFirst();
    d->pNotify(d->afterChange, *this);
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
    const int current = d->fCurrentRow();
    d->indexName = name;
    d->sortFields = std::move(sortFields);
    d->pViewBuild();
    if (current >= 0)
        d->pCursorAt(d->fViewPosition(current));
    else
        d->pCursorFirst();
    d->pNotify(d->afterChange, *this);
    d->pNotify(d->afterScroll, *this);
}

const std::string& TTable::IndexName() const {
    return d->indexName;
}

void TTable::setAfterOpen(TCallback callback) {
    d->afterOpen = std::move(callback);
}
void TTable::setAfterScroll(TCallback callback) {
    d->afterScroll = std::move(callback);
}
void TTable::setAfterChange(TCallback callback) {
    d->afterChange = std::move(callback);
}

} // namespace qel
