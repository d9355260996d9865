/*
 * Opens and closes the table and gives access to its fields. The ways of opening differ in where
 * fields and rows come from and meet in pActivate, which checks them, replaces the old state and
 * runs the callbacks. Reading by position goes through view, which lists row numbers of the row
 * store in display order, while a pending edit lives in buffer. Close drops that edit, writes the
 * rows back when needed and resets everything with pClear. loadedPath remembers which file the
 * rows stand for, so that another table on the same file can take or copy them.
 */
#include "catalogue/TableImpl.h"

#include "catalogue/DatapacketReader.h"
#include "catalogue/DatapacketText.h"
#include "common/Text.h"

#include <libxml/tree.h>

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace qel {

// Maps each name to its place in the list, which is also the field's number in the row store and
// in buffer.
TFieldMap fFieldMap(const std::vector<TFieldDef>& fields) {
    TFieldMap map;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name.empty()) throw std::runtime_error("A field has no name");
        // The file form stores each field as an attribute of its rows.
        if (xmlValidateNCName(reinterpret_cast<const xmlChar*>(fields[i].name.c_str()), 0) != 0)
            throw std::runtime_error("The field name '" + fields[i].name + "' is not a valid attribute name");
        // emplace does not replace an existing entry; it reports false, which reveals the
        // duplicate.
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

// For "Dat;Por" the first piece ends at 3 and the next starts at 4; with no further ';' the rest
// is taken and the list returned. An empty text or a trailing ';' leaves an empty piece and
// raises.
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

// Leaves fileName, readOnly, filtered, indexName and the callbacks alone, so the table can be
// opened again with the same settings.
void TTable::TImpl::pClear() {
    active = false;
    fields.clear();
    fieldMap.clear();
    rows = TRowStore();
    view.clear();
    locateIndexes.clear();
    filter = TTableFilter();
    sortFields.clear();
    state = TState::Browse;
    buffer.clear();
    changed = false;
    loadedPath.clear();
    pos = -1;
    eof = bof = true;
}

// Walks the row store and not the view, so rows hidden by the filter are written too, and in file
// order whatever the index.
void TTable::TImpl::pWriteBack() const {
    TDatapacketText text(fields, fileName);
    for (std::size_t row = 0; row < rows.fSize(); ++row) {
        text.pRowOpen();
        for (std::size_t i = 0; i < fields.size(); ++i)
            text.pAttribute(fields[i].name, rows.fValue(row, i));
        text.pRowClose();
    }
    text.pSave(fileName);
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
    // Loaded before the table is touched: a file that cannot be read leaves it closed.
    TDatapacketTable content = fDatapacketTableLoad(d->fileName);
    d->pActivate(*this, std::move(content.fields), std::move(content.rows), d->fileName);
}

// SetFieldByName does not set changed, so a pending edit is caught by state. Paths are compared as
// text; another spelling of the same file does not match and just leads to a normal read.
bool TTable::TImpl::fLoadedFrom(const std::string& path) const {
    return active && !changed && state == TState::Browse && !loadedPath.empty() && loadedPath == path;
}

void TTable::OpenTaking(TTable& source) {
    if (d->active) return;
    if (&source == this || !source.d->fLoadedFrom(d->fileName)) {
        Open();
        return;
    }
    std::vector<TFieldDef> fields = std::move(source.d->fields);
    TRowStore rows = std::move(source.d->rows);
    // Not Close: with the file missing, that would write out the table whose rows have just been
    // moved away.
    source.d->pClear();
    d->pActivate(*this, std::move(fields), std::move(rows), d->fileName);
}

void TTable::OpenCopying(const TTable& source) {
    if (d->active) return;
    if (&source == this || !source.d->fLoadedFrom(d->fileName)) {
        Open();
        return;
    }
    // The arguments are copied from source, which stays open and unchanged.
    d->pActivate(*this, source.d->fields, source.d->rows, d->fileName);
}

void TTable::OpenWritten(std::vector<TFieldDef> fields, TRowStore rows) {
    if (d->active) return;
    if (d->fileName.empty()) throw std::runtime_error("The table has no file name to open");
    // Passing fileName as the loaded path lets other tables take or copy these rows as if they had
    // been read.
    d->pActivate(*this, std::move(fields), std::move(rows), d->fileName);
}

// Close may write the previous rows and raise, in which case the new table is not made. The empty
// loaded path keeps OpenTaking and OpenCopying from treating these rows as a file's content.
void TTable::CreateDataSet(const std::vector<TFieldDef>& fields) {
    Close();
    d->pActivate(*this, fields, TRowStore(fields.size()), {});
}

void TTable::TImpl::pActivate(TTable& table, std::vector<TFieldDef> newFields, TRowStore newRows,
                              std::string newLoadedPath) {
    TFieldMap map = fFieldMap(newFields);
    // Filter and index are checked before anything changes, so a failed open leaves the table closed.
    TTableFilter newFilter = filtered ? fFilterParsed(map) : TTableFilter();
    std::vector<int> newSortFields = fSortFields(map, indexName);
    // The new filter and sort fields wait in locals until now because pClear resets both members.
    pClear();
    fields = std::move(newFields);
    fieldMap = std::move(map);
    rows = std::move(newRows);
    loadedPath = std::move(newLoadedPath);
    filter = std::move(newFilter);
    sortFields = std::move(newSortFields);
    active = true;
    // The view needs the rows, filter and sort fields in place, and the cursor needs the view.
    pViewBuild();
    pCursorFirst();
    pNotify(afterOpen, table);
    // A callback may have closed the table again.
    if (active && !view.empty()) pNotify(afterScroll, table);
}

void TTable::Close() {
    if (!d->active) return;
    // Comes first so that the unposted edit is not part of what is written.
    Cancel();
    if (!d->fileName.empty()) {
        std::error_code ec;
        // exists gives false when the check itself fails, so the rows are written in that case
        // too.
        if (d->changed || !std::filesystem::exists(d->fileName, ec)) d->pWriteBack();
    }
    // Reached only when the write did not raise, which is what keeps the rows in memory after a
    // failure.
    d->pClear();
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
    // Looked up before the row, so an unknown name raises even when the table is empty.
    const auto field = static_cast<std::size_t>(fFieldRequired(d->fieldMap, name));
    // During an edit or insert the caller sees its own unposted values.
    if (d->state != TState::Browse) return d->buffer[field];
    const int row = d->fCurrentRow();
    return row < 0 ? std::string() : std::string(d->rows.fValue(static_cast<std::size_t>(row), field));
}

// Reads the stored row, so a pending edit does not show here. With a view of 4, 7, 2, position 2
// reads row 7.
std::string TTable::FieldAt(int recNo, int fieldIndex) const {
    d->pCheckActive();
    if (recNo < 1 || recNo > static_cast<int>(d->view.size()))
        throw std::runtime_error("Row " + std::to_string(recNo) + " is outside the table's " +
                                 std::to_string(d->view.size()) + " rows");
    if (fieldIndex < 0 || fieldIndex >= static_cast<int>(d->fields.size()))
        throw std::runtime_error("Field number " + std::to_string(fieldIndex) + " is outside the table's " +
                                 std::to_string(d->fields.size()) + " fields");
    const int row = d->view[static_cast<std::size_t>(recNo) - 1];
    return std::string(d->rows.fValue(static_cast<std::size_t>(row), static_cast<std::size_t>(fieldIndex)));
}

void TTable::SetFieldByName(const std::string& name, const std::string& value) {
    d->pCheckWritable();
    const auto field = static_cast<std::size_t>(fFieldRequired(d->fieldMap, name));
    if (d->state == TState::Browse)
        throw std::runtime_error("Cannot set the field '" + name + "': the table is not being edited");
    // Only the working copy changes; the row store keeps the old value.
    d->buffer[field] = value;
}

void TTable::setAfterOpen(TCallback callback) {
    d->afterOpen = std::move(callback);
}
void TTable::setAfterScroll(TCallback callback) {
    d->afterScroll = std::move(callback);
}

} // namespace qel
