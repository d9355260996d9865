#include "ui/gui/TableModel.h"

#include <QItemSelectionModel>

namespace qel {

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
    if (role == Qt::TextAlignmentRole) return static_cast<int>(column.alignment.toInt());
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    // The table may have been closed or refiltered since the snapshot; then the cell is empty.
    if (!table_.Active() || index.row() >= table_.RecordCount()) return {};
    const int field = table_.FieldIndex(column.field);
    if (field < 0) return {};
    return QString::fromStdString(table_.FieldAt(index.row() + 1, field));
}

QVariant TTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= columnCount()) return {};
    const TColumn& column = columns_[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole)
        return column.title.isEmpty() ? QString::fromStdString(column.field) : column.title;
    if (role == Qt::TextAlignmentRole) return static_cast<int>(column.alignment.toInt());
    return {};
}

std::string TTableModel::fFieldName(int column) const {
    if (column < 0 || column >= columnCount()) return {};
    return columns_[static_cast<size_t>(column)].field;
}

void TTableModel::pDetach() {
    beginResetModel();
    rows_ = 0;
    columns_.clear();
    endResetModel();
}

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
    columns_[static_cast<size_t>(column)].alignment = alignment | Qt::AlignVCenter;
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (rows_ > 0) emit dataChanged(index(0, column), index(rows_ - 1, column), {Qt::TextAlignmentRole});
}

void TTableModel::pSelectionBind(QItemSelectionModel* selection) {
    selection_ = selection;
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { pCurrentRowChanged(current); });
}

void TTableModel::pCurrentRowChanged(const QModelIndex& current) {
    if (following_ || !current.isValid() || !table_.Active()) return;
    if (current.row() >= table_.RecordCount() || current.row() + 1 == table_.RecNo()) return;
    // Moving the cursor fires the table's after-scroll, which may come back here through pCursorFollow.
    following_ = true;
    table_.setRecNo(current.row() + 1);
    following_ = false;
}

void TTableModel::pCursorFollow() {
    if (following_ || !selection_ || !table_.Active()) return;
    const int row = table_.RecNo() - 1;
    if (row < 0 || row >= rows_ || columns_.empty()) return;
    if (selection_->currentIndex().row() == row && selection_->isRowSelected(row)) return;
    following_ = true;
    selection_->setCurrentIndex(index(row, 0),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    following_ = false;
}

} // namespace qel
