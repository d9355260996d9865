/*
 * Presents a table to the grid and keeps the grid's current row and the table's cursor in step.
 * Only the row count and the column settings are held here; cell values are read from the table
 * whenever the view asks. pReset takes a new snapshot after an opening and pDetach empties it
 * before a close. pCurrentRowChanged carries the user's move to the table and pCursorFollow
 * carries the table's move to the grid, with following_ keeping one from setting off the other.
 */
#include "ui/gui/TableModel.h"

#include "common/CaseFold.h"
#include "ui/ActionButton.h"
#include "ui/CellText.h"
#include "ui/RowColour.h"

#include <QColor>
#include <QItemSelectionModel>

namespace qel {

namespace {

// Normal yields an invalid variant, which leaves the text colour to the view's palette.
QVariant fColour(TRowColour colour) {
    switch (colour) {
    case TRowColour::Red:
        return QColor(255, 0, 0);
    case TRowColour::Grey:
        return QColor(128, 128, 128);
    case TRowColour::Green:
        return QColor(0, 128, 0);
    case TRowColour::Normal:
        break;
    }
    return {};
}

} // namespace

TTableModel::TTableModel(TTable& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {
    pReset();
}

int TTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int TTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columnCount()) return {};
    const TColumn& column = columns_[static_cast<size_t>(index.column())];
    // Alignment depends on the column alone, so it is answered before the table is consulted.
    if (role == Qt::TextAlignmentRole) return static_cast<int>(column.alignment.toInt());
    // The table may have been closed or refiltered since the snapshot; then the cell is empty.
    if (!table_.Active() || index.row() >= table_.RecordCount()) return {};
    switch (role) {
    // The tip is the cell's display text, unless tips are off for the column.
    case Qt::ToolTipRole:
        if (!column.toolTips) return {};
        [[fallthrough]];
    case Qt::DisplayRole:
        return QString::fromStdString(fCellText(column.field, fRowValue(index.row(), column.field.c_str())));
    case Qt::AccessibleTextRole: {
        // A screen reader reads the button's caption where the grid shows a button.
        const QVariant caption = fButtonData(index.row(), column.field, kButtonCaptionRole);
        return caption.isValid() ? caption : data(index, Qt::DisplayRole);
    }
    case Qt::ForegroundRole:
        if (!rowColours_) return {};
        return fColour(fRowColour(fRowValue(index.row(), "Exc")));
    case kButtonCaptionRole:
    case kButtonBoldRole:
        return fButtonData(index.row(), column.field, role);
    default:
        return {};
    }
}

// Model rows count from 0 and records from 1, so row 4 reads record 5. A field the table does not
// have reads as empty text, so tables without Exc or Fil need no special case.
std::string TTableModel::fRowValue(int row, const char* field) const {
    const int index = table_.FieldIndex(field);
    return index < 0 ? std::string() : table_.FieldAt(row + 1, index);
}

QVariant TTableModel::fButtonData(int row, const std::string& field, int role) const {
    // Only a table with a current row paints buttons; an empty one has none.
    if (!actionButtons_ || table_.RecNo() <= 0 || !fSameIgnoringCase(field, "Fil")) return {};
    const auto button = fActionButton(fRowValue(row, "Exc"), fRowValue(row, "Fil"), webBase_);
    if (!button) return {};
    if (role == kButtonBoldRole) return button->bold;
    return QString::fromStdString(button->caption);
}

QVariant TTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= columnCount()) return {};
    const TColumn& column = columns_[static_cast<size_t>(section)];
    // The title is its own hint: a narrow column cuts it off.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return column.title.isEmpty() ? QString::fromStdString(column.field) : column.title;
    if (role == Qt::TextAlignmentRole) return static_cast<int>(column.alignment.toInt());
    return {};
}

std::string TTableModel::fFieldName(int column) const {
    if (column < 0 || column >= columnCount()) return {};
    return columns_[static_cast<size_t>(column)].field;
}

// Returns the first match, or -1 when no column shows the field.
int TTableModel::fFieldColumn(const std::string& field) const {
    for (int column = 0; column < columnCount(); ++column)
        if (fSameIgnoringCase(columns_[static_cast<size_t>(column)].field, field)) return column;
    return -1;
}

void TTableModel::pRowColoursSet(bool on) {
    rowColours_ = on;
    if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1), {Qt::ForegroundRole});
}

void TTableModel::pActionButtonsSet(bool on, const std::string& webBase) {
    actionButtons_ = on;
    webBase_ = webBase;
    // No role list is given, which tells the view that all roles may have changed, the button
    // roles among them.
    if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

void TTableModel::pDetach() {
    beginResetModel();
    rows_ = 0;
    columns_.clear();
    endResetModel();
}

// Column titles, alignments and tip settings go back to their defaults here, so the layout has to
// be applied again afterwards. A closed table leaves the model with no rows and no columns.
void TTableModel::pReset() {
    beginResetModel();
    rows_ = 0;
    columns_.clear();
    if (table_.Active()) {
        rows_ = table_.RecordCount();
        for (const TFieldDef& def : table_.Fields())
            columns_.push_back({def.name, QString(), Qt::AlignLeft | Qt::AlignVCenter});
    }
    endResetModel();
}

void TTableModel::pColumnTitleSet(int column, const QString& title) {
    if (column < 0 || column >= columnCount()) return;
    columns_[static_cast<size_t>(column)].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void TTableModel::pColumnAlignmentSet(int column, Qt::Alignment alignment) {
    if (column < 0 || column >= columnCount()) return;
    // Callers give only the horizontal part; vertical centring is added here. Heading and cells
    // share the value, so both are told of the change.
    columns_[static_cast<size_t>(column)].alignment = alignment | Qt::AlignVCenter;
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (rows_ > 0) emit dataChanged(index(0, column), index(rows_ - 1, column), {Qt::TextAlignmentRole});
}

// No signal is sent, as the flag changes nothing that is painted; it only decides whether data
// answers the tip role.
void TTableModel::pColumnToolTipsSet(int column, bool on) {
    if (column < 0 || column >= columnCount()) return;
    columns_[static_cast<size_t>(column)].toolTips = on;
}

void TTableModel::pSelectionBind(QItemSelectionModel* selection) {
    selection_ = selection;
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { pCurrentRowChanged(current); });
}

void TTableModel::pCurrentRowChanged(const QModelIndex& current) {
    if (following_ || !current.isValid() || !table_.Active()) return;
    // The row may lie beyond a table that has shrunk since the snapshot. A cursor already there is
    // not set again, which avoids a needless after-scroll.
    if (current.row() >= table_.RecordCount() || current.row() + 1 == table_.RecNo()) return;
    // Moving the cursor fires the table's after-scroll, which may come back here through pCursorFollow.
    following_ = true;
    table_.setRecNo(current.row() + 1);
    following_ = false;
}

void TTableModel::pCursorFollow() {
    if (following_ || !selection_ || !table_.Active()) return;
    const int row = table_.RecNo() - 1;
    // An empty table with RecNo 0 gives row -1 and is left alone, as is a record beyond the
    // snapshot.
    if (row < 0 || row >= rows_ || columns_.empty()) return;
    // Both conditions are needed: a row can be current without being selected, and then it must
    // still be highlighted.
    if (selection_->currentIndex().row() == row && selection_->isRowSelected(row)) return;
    // Selecting the row emits currentRowChanged, which would otherwise call pCurrentRowChanged and
    // act on the table's cursor again.
    following_ = true;
    selection_->setCurrentIndex(index(row, 0),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    following_ = false;
}

} // namespace qel
