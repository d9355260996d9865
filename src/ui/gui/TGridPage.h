#pragma once
// One page of the main window: a 10-pixel top margin, a read-only grid over one of the data
// module's tables, and a status bar whose first panel describes the list and whose second panel
// is the row counter.
#include <QWidget>

#include <functional>

class QTableView;

namespace qel {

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

    // The table is about to close: show no rows.
    void pDetach();
    // The table has (re)opened: show its rows, lay out the columns, select its current row.
    void pTableOpened();
    // The table's cursor moved: show the counter text and follow the cursor.
    void pCounterSet(const QString& counter);
    // The first panel takes the bar's width less 100 pixels.
    void pStatusBarSet();

  private:
    TTableModel* model_;
    QTableView* grid_;
    TStatusPanels* statusBar_;
    TLayout layout_;
};

} // namespace qel
