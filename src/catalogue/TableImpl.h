#pragma once
// Internal to the table engine: the state behind TTable, shared by the files that implement it
// (Table.cpp: file, fields, callbacks; TableCursor.cpp: moves and Locate; TableEdit.cpp: changes;
// TableView.cpp: filter, index and the view they give). Nothing outside those files includes it.
#include "catalogue/Table.h"
#include "catalogue/TableFilter.h"
#include "catalogue/TableLocate.h"
#include "catalogue/TableRow.h"
#include "catalogue/TableRowStore.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qel {

enum class TState { Browse, Edit, Insert };

struct TIndexDef {
    std::string name;
    std::string fields;
};

using TFieldMap = std::unordered_map<std::string, int>;

TFieldMap fFieldMap(const std::vector<TFieldDef>& fields);
int fFieldRequired(const TFieldMap& map, const std::string& name);
// "Age;Ide;Ver" -> field indexes; blanks around the names are ignored.
std::vector<int> fFieldList(const TFieldMap& map, const std::string& names);

struct TTable::TImpl {
    bool readOnly = false;
    std::string fileName;
    bool active = false;

    std::vector<TFieldDef> fields;
    TFieldMap fieldMap;
    TRowStore rows;
    bool changed = false;
    std::string loadedPath; // the file the rows were loaded from; empty for rows made in memory

    // Row numbers (into rows) passing the filter, in the order of the active index: filters and
    // indexes never copy a row.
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

    TCallback afterOpen, afterScroll;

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

    bool fRowBefore(int a, int b) const;
    void pViewBuild();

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
    void pCursorAfterRemoval(int followingRow);

    // Open on path with the rows as they were loaded, unchanged and without a pending edit.
    bool fLoadedFrom(const std::string& path) const;
    void pClear();
    void pWriteBack() const;
    // Makes the table open with these fields and rows (Open, CreateDataSet), loaded from the file
    // at newLoadedPath (empty: made in memory).
    void pActivate(TTable& table, std::vector<TFieldDef> newFields, TRowStore newRows,
                   std::string newLoadedPath);

    const TLocateIndex& fLocateIndex(const std::string& fieldNames, const std::vector<std::string>& values);

    void pBrowseMode(TTable& table) {
        if (state != TState::Browse) table.Post();
    }
    void pPostEdit();
    void pPostInsert();

    // Callbacks run on a copy, so one may detach or replace itself while it runs.
    void pNotify(const TCallback& callback, TTable& table) const {
        if (!callback) return;
        const TCallback copy = callback;
        copy(table);
    }
};

} // namespace qel
