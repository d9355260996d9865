#pragma once
// The in-memory table that holds all local data: text fields of a fixed declared width, rows loaded
// from and written back to a datapacket file, a cursor, a filter, a named index and callbacks.
//
// Values longer than their field's width are kept in full, on load and on write: nothing is cut,
// so no data is lost; the width is only the declared maximum that the file's FIELDS carry.
//
// Errors are std::runtime_error; their text is what callers append to their own messages.
//
// Cursor: Open and First put the cursor on the first row with Bof set; Last puts it on the last
// row with Eof set. Next on the last row sets Eof and stays; Prior on the first row sets Bof and
// stays; any other move clears both. An empty view has no current row and both flags set.
// Reading a field with no current row gives the empty text.
//
// Edits: Edit and Append work on a copy of the row that Post stores and Cancel drops. A cursor
// move, a filter or index change and Locate post a pending edit first; Close and Delete drop it.
// After Post the edited row stays current where it stands in the order; a row that no longer passes
// the filter leaves the view like a deleted one (the row after it becomes current, Eof when none).
//
// Callbacks run after the table is consistent again; they may read the table and move its cursor.
#include "catalogue/TableRowStore.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qel {

struct TFieldDef {
    std::string name;
    int width = 0;
};

class TTable {
  public:
    using TCallback = std::function<void(TTable&)>;

    // A read-only table refuses Edit, Append, Post, Delete and SetFieldByName with an error.
    explicit TTable(bool readOnly = false);
    ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    // File binding. Open loads the whole file (fields from METADATA/FIELDS, rows from ROWDATA/ROW)
    // and raises the parser's error text (with line and column) when the file is not a datapacket.
    void setFileName(const std::string& path);
    const std::string& FileName() const;
    void Open();
    // Open without reading the file again, when source is open on the same file name and none of
    // its rows changed since it was loaded from it: the fields and rows are what Open would read.
    // OpenTaking takes them over and leaves source closed (nothing of it is written, as nothing
    // changed); OpenCopying copies them. Otherwise (source closed, changed, or on another file)
    // both are Open.
    void OpenTaking(TTable& source);
    void OpenCopying(const TTable& source);
    // Open with rows the caller has just written to the file itself, exactly as Open would read
    // them back, so that they need not be read. An open table stays as it is.
    void OpenWritten(std::vector<TFieldDef> fields, TRowStore rows);
    // Writes the rows back (atomically) when a row changed since Open or the file is missing,
    // then empties the table. Closing a closed table does nothing. When the write fails the error
    // is raised and the table stays open with its rows. The destructor closes as well, but cannot
    // report a failed write: call Close where that matters.
    void Close();
    bool Active() const;

    // An open, empty table with the given fields, for tables built in memory.
    void CreateDataSet(const std::vector<TFieldDef>& fields);

    // Cursor over the rows that pass the filter, in the order of the active index.
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const;
    int RecordCount() const;
    // 1-based position in the current order and filter; 0 with no current row.
    int RecNo() const;
    // Moves to the given 1-based position (clamped to the rows present).
    void setRecNo(int recNo);

    // Fields by name. A name that the table lacks raises "Field '<name>' not found".
    const std::vector<TFieldDef>& Fields() const;
    int FieldIndex(const std::string& name) const; // -1 when absent
    std::string FieldByName(const std::string& name) const;
    // Value of a field of the row at a 1-based position in the current view (for grid models).
    std::string FieldAt(int recNo, int fieldIndex) const;
    // Needs the edit or insert state.
    void SetFieldByName(const std::string& name, const std::string& value);

    // Changes. Edit needs a current row; Post raises outside the edit and insert states; Cancel
    // there does nothing. A posted new row goes to the end of the file order and becomes current
    // when it passes the filter.
    void Edit();
    void Append(); // a new empty row, current, in the insert state until Post or Cancel
    void Post();
    void Cancel();
    // Removes the current row; the row after it becomes current (end-of-table when none follows).
    // In the insert state it drops the new row instead.
    void Delete();

    // "Age;Ide;Ver" with the values in that order: exact, case-sensitive equality on every field,
    // among the rows passing the filter. Moves to the first match in the current order.
    bool Locate(const std::string& fields, const std::vector<std::string>& values);
    // Every match, as 1-based positions in the current order, ascending. Does not move the cursor.
    std::vector<int> LocateAll(const std::string& fields, const std::vector<std::string>& values) const;

    // Filter: terms "Field op 'text'" joined by AND, op one of <=, >, <> (also <, >=, =); text
    // compared by code points (see TableFilter.h). The expression is checked when it takes effect:
    // on Open while Filtered, on setFiltered(true) or setFilter on an open table. A rejected
    // expression raises "Filter: ..." and leaves the table as it was (closed, after a failed Open).
    // Switching the filter or setting a new one on an open filtered table moves to the first row.
    void setFilter(const std::string& expression);
    const std::string& Filter() const;
    void setFiltered(bool on);
    bool Filtered() const;

    // Named indexes on "Dat;Por"-style field lists; rows ascend by the fields in turn (code-point
    // order), equal rows keep file order. Field names are checked once the table is open. Changing
    // the index of an open table keeps the current row.
    void AddIndex(const std::string& name, const std::string& fields);
    void setIndexName(const std::string& name); // empty name: file order

    // An empty callback detaches. After-open runs on Open and CreateDataSet, followed by after-scroll
    // when rows pass the filter. After-scroll runs after First, Last, a successful Locate, a filter
    // switch or new filter, an index change, Delete, and Next, Prior, setRecNo or Post when they
    // move the cursor.
    void setAfterOpen(TCallback callback);
    void setAfterScroll(TCallback callback);

  private:
    struct TImpl;
    std::unique_ptr<TImpl> d;
};

} // namespace qel
