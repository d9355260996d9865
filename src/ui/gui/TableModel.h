#pragma once
// A QAbstractTableModel over a table's filtered, ordered view, and the link between the view's
// current row and the table's cursor. Cells show their display form (dates and versions), rows may
// take the colour of their verdict code, and the Fil cells of the update lists may carry an action
// button, which the grid's delegate paints and a screen reader reads as the cell's text.
//
// The model holds a snapshot of the row and column counts taken at its last reset, so that a table
// closed or rebuilt behind its back (the refresh cycle does both) never makes the view read rows
// that the model did not announce. pReset takes a new snapshot; pDetach shows no rows until then.
#include "catalogue/Table.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <vector>

class QItemSelectionModel;

namespace qel {

class TTableModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The action button of a cell: its caption (QString, none without a button) and whether bold.
    static constexpr int kButtonCaptionRole = Qt::UserRole + 1;
    static constexpr int kButtonBoldRole = Qt::UserRole + 2;

    explicit TTableModel(TTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    TTable& fTable() const { return table_; }
    // Field name of a column ("" outside the snapshot).
    std::string fFieldName(int column) const;
    // The first column showing that field (ignoring case); -1 when none does.
    int fFieldColumn(const std::string& field) const;

    // Rows take the text colour of their Exc code.
    void pRowColoursSet(bool on);
    // Fil cells carry the action button of their row; webBase gives the caption of code 0.
    void pActionButtonsSet(bool on, const std::string& webBase);

    // Shows no rows until the next pReset (call before the table closes).
    void pDetach();
    // Takes the table's current rows and fields; column titles and alignments start afresh.
    void pReset();

    // Column title (empty: the field name) and alignment of title and cells.
    void pColumnTitleSet(int column, const QString& title);
    void pColumnAlignmentSet(int column, Qt::Alignment alignment);
    // Cells of a column show their text as a tooltip unless switched off.
    void pColumnToolTipsSet(int column, bool on);

    // Links the view's current row to the table's cursor: a new current row moves the cursor.
    void pSelectionBind(QItemSelectionModel* selection);
    // The table's cursor moved: make its row the view's current, selected row.
    void pCursorFollow();

  private:
    void pCurrentRowChanged(const QModelIndex& current);
    // The value of a field of a view row ("" when the table lacks the field).
    std::string fRowValue(int row, const char* field) const;
    QVariant fButtonData(int row, const std::string& field, int role) const;

    struct TColumn {
        std::string field;
        QString title;
        Qt::Alignment alignment;
        bool toolTips = true;
    };

    TTable& table_;
    int rows_ = 0;
    std::vector<TColumn> columns_;
    QPointer<QItemSelectionModel> selection_;
    bool following_ = false;
    bool rowColours_ = false;
    bool actionButtons_ = false;
    std::string webBase_;
};

} // namespace qel
