#pragma once
// One page of the main window: a 10-pixel top margin, a read-only grid over one of the data
// module's tables, and a status bar whose first panel describes the list and whose second panel
// is the row counter. The page reports clicks on the grid's cells and Enter or Space on its rows;
// the main window decides what they do.
#include <QWidget>

#include <functional>

class QTableView;

namespace qel {

class TGroupHeader;
class TTable;
class TTableModel;
class TStatusPanels;

class TGridPage final : public QWidget {
    Q_OBJECT
  public:
    using TLayout = std::function<void(QTableView&, TTableModel&)>;

    // layout: the column layout applied after each opening (null: one default column per field).
    TGridPage(TTable& table, const QString& description, TLayout layout, QWidget* parent = nullptr);

    QTableView* fGrid() const { return grid_; }
    TTableModel* fModel() const { return model_; }
    TStatusPanels* fStatusBar() const { return statusBar_; }
    TGroupHeader* fHeader() const { return header_; }

    // The table is about to close: show no rows.
    void pDetach();
    // The table has (re)opened: show its rows, lay out the columns, select its current row.
    void pTableOpened();
    // The table's cursor moved: show the counter text and follow the cursor.
    void pCounterSet(const QString& counter);
    // The first panel takes the bar's width less 100 pixels.
    void pStatusBarSet();

  signals:
    // A left click on a cell of that column; the table's cursor is on the clicked row.
    void cellClicked(int column);
    // Enter or Space on the grid's current row.
    void rowKeyActivated();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void pCellClicked(const QModelIndex& index);

    TTableModel* model_;
    QTableView* grid_;
    TGroupHeader* header_;
    TStatusPanels* statusBar_;
    TLayout layout_;
};

} // namespace qel
