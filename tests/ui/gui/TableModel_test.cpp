// The table model over the table engine: what it shows of a filtered, ordered view, how it copes
// with a table closed behind its back, and the view's current row kept in step with the cursor.
#include "catalogue/Table.h"
#include "ui/gui/TableModel.h"

#include <QAbstractItemModelTester>
#include <QTableView>
#include <QtTest>

using namespace qel;

namespace {

// Rows of (Age, Nam), appended in this order.
void pTableFill(TTable& table, const std::vector<std::pair<std::string, std::string>>& rows) {
    // The order of the fields fixes the column numbers used throughout the tests on this table: 0
    // is Age, 1 is Nam.
    table.CreateDataSet({{"Age", 3}, {"Nam", 20}});
    for (const auto& [age, nam] : rows) {
        table.Append();
        table.SetFieldByName("Age", age);
        table.SetFieldByName("Nam", nam);
        table.Post();
    }
    // Appending leaves the cursor behind the first row. Going back to it makes the later Last() in
    // cursorMoveSelectsTheRowOnce a real move, from record 1 to record 3.
    table.First();
}

// Reads the display role, the default of data(). An invalid variant also turns into an empty
// string here, so a test that must tell "no value" from "empty text" has to call data() and
// isValid() itself.
QString fCell(const QAbstractItemModel& model, int row, int column) {
    return model.data(model.index(row, column)).toString();
}

} // namespace

// Each slot builds its own table and model, so the tests share no state and can run singly or in
// any order.
class TTableModelTest : public QObject {
    Q_OBJECT
  private slots:
    void showsTheFilteredOrderedView();
    void detachAndResetAnnounceTheChanges();
    void closedTableBehindTheModelShowsEmptyCells();
    void cellsShowDisplayFormsColoursAndButtons();
    void currentRowMovesTheCursor();
    void cursorMoveSelectsTheRowOnce();
};

// Of the rows appended as Rob, Abc, Oby the filter drops Rob and the index sorts the other two, so
// model row 0 is the record appended second and model row 1 the third.
void TTableModelTest::showsTheFilteredOrderedView() {
    TTable table;
    pTableFill(table, {{"Rob", "Zmluvy"}, {"Abc", "Účtovníctvo"}, {"Oby", "Objednávky"}});
    // Index and filter are in force before the model is built, so its first snapshot already has
    // the two remaining rows and no reset is needed.
    table.AddIndex("Index1", "Age");
    table.setIndexName("Index1");
    table.setFilter("Age<>'Rob'");
    table.setFiltered(true);

    TTableModel model(table);
    // The tester checks the model's structure now and again whenever it signals a change. In
    // QtTest mode a breach fails the running test, so it must live as long as the model is being
    // changed.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(fCell(model, 0, 0), QStringLiteral("Abc"));
    QCOMPARE(fCell(model, 0, 1), QStringLiteral("Účtovníctvo"));
    QCOMPARE(fCell(model, 1, 0), QStringLiteral("Oby"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nam"));

    // Untouched columns are left-aligned and vertically centred.
    QCOMPARE(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(),
             static_cast<int>((Qt::AlignLeft | Qt::AlignVCenter).toInt()));
    model.pColumnTitleSet(1, QStringLiteral("Agenda"));
    // Only the horizontal part is given; the model adds the vertical centring, as the comparison
    // below expects.
    model.pColumnAlignmentSet(0, Qt::AlignHCenter);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Agenda"));
    QCOMPARE(model.data(model.index(1, 0), Qt::TextAlignmentRole).toInt(),
             static_cast<int>((Qt::AlignHCenter | Qt::AlignVCenter).toInt()));
    QCOMPARE(model.fFieldName(0), std::string("Age"));
    // Column 2 is one past the end and gives an empty name instead of failing.
    QCOMPARE(model.fFieldName(2), std::string());
}

void TTableModelTest::detachAndResetAnnounceTheChanges() {
    TTable table;
    pTableFill(table, {{"Rob", "Zmluvy"}, {"Abc", "Účtovníctvo"}});
    TTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Created after the model, so it counts only resets caused by the calls below.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // A title that differs from the field name, so that the later check can see the reset discard
    // it.
    model.pColumnTitleSet(0, QStringLiteral("Kód"));
    // Detaching first lets the table be changed while the model claims no rows or columns, so a
    // view has no cells to ask for in between. The table itself stays open.
    model.pDetach();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);

    table.Append();
    table.SetFieldByName("Age", "Oby");
    table.Post();
    model.pReset();
    // The two rows of the fill plus the one appended while detached.
    QCOMPARE(model.rowCount(), 3);
    // A reset starts the columns afresh: the layout is applied again after every opening.
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Age"));
    // The title change, the detaching and the reset make two model resets in all; a third would
    // mean that one of them announces too much.
    QCOMPARE(resets.count(), 2);

    // Here the table closes without a detach. The reset must then leave an empty model, not the
    // three rows of the last snapshot.
    table.Close();
    model.pReset();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
}

void TTableModelTest::closedTableBehindTheModelShowsEmptyCells() {
    TTable table;
    pTableFill(table, {{"Rob", "Zmluvy"}, {"Abc", "Účtovníctvo"}});
    TTableModel model(table);
    table.Close();
    // The snapshot still announces the rows, but nothing is read from the closed table.
    QCOMPARE(model.rowCount(), 2);
    // Row 1 is still within the announced count, so the index is valid and the request does reach
    // the model. isValid() is checked because an empty string would also pass through fCell.
    QVERIFY(!model.data(model.index(1, 1)).isValid());
}

void TTableModelTest::cellsShowDisplayFormsColoursAndButtons() {
    TTable table;
    // Columns by number in the checks below: 0 Dat, 1 Ver, 2 Exc, 3 Fil.
    table.CreateDataSet({{"Dat", 10}, {"Ver", 10}, {"Exc", 2}, {"Fil", 50}});
    const std::vector<std::vector<std::string>> rows = {
        {"2014-03-05", "14015", "20", "zip/Rob/Rob14015.zip"},
        {"05.03.2014", "015", "0", "web/Rob.html"},
        {"", "", "10", ""},
    };
    for (const auto& values : rows) {
        table.Append();
        // The bound must match the number of fields above and of values in a row; both are indexed
        // without a check.
        for (int field = 0; field < 4; ++field)
            table.SetFieldByName(table.Fields()[static_cast<size_t>(field)].name,
                                 values[static_cast<size_t>(field)]);
        table.Post();
    }
    table.First();
    TTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Dates and versions in display form; a date not in sortable form and a short version.
    QCOMPARE(fCell(model, 0, 0), QStringLiteral("05.03.2014"));
    // 14015 is shown as its first two digits together and then one digit at a time: 14, 0, 1, 5.
    // The three characters of row 1 yield no parts, only the prefix, while the empty version of
    // row 2 stays empty, without the prefix.
    QCOMPARE(fCell(model, 0, 1), QStringLiteral("v14.0.1.5"));
    // The stored text already looks like the display form, yet it is not year-month-day and so
    // shows as empty instead of being passed through.
    QCOMPARE(fCell(model, 1, 0), QString());
    QCOMPARE(fCell(model, 1, 1), QStringLiteral("v"));
    QCOMPARE(fCell(model, 2, 1), QString());
    QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole).toString(), QStringLiteral("05.03.2014"));

    // Colours and buttons only where switched on.
    QVERIFY(!model.data(model.index(1, 0), Qt::ForegroundRole).isValid());
    QVERIFY(!model.data(model.index(0, 3), TTableModel::kButtonCaptionRole).isValid());
    // Without buttons the accessible text is the raw field value; once they are switched on it
    // follows the caption, as checked further down.
    QCOMPARE(model.data(model.index(0, 3), Qt::AccessibleTextRole).toString(),
             QStringLiteral("zip/Rob/Rob14015.zip"));
    model.pRowColoursSet(true);
    model.pActionButtonsSet(true, "https://www.qel.sk/");
    // Row 1 holds 0 in Exc and is red, row 2 holds 10 and is grey, row 0 holds 20 and returns no
    // colour, which leaves the view's own text colour in place.
    QCOMPARE(qvariant_cast<QColor>(model.data(model.index(1, 0), Qt::ForegroundRole)), QColor(255, 0, 0));
    QCOMPARE(qvariant_cast<QColor>(model.data(model.index(2, 2), Qt::ForegroundRole)), QColor(128, 128, 128));
    QVERIFY(!model.data(model.index(0, 1), Qt::ForegroundRole).isValid());
    // The zip path of row 0 gives a bold install caption. The web path of row 1 gives a
    // normal-weight caption made of the host in the address passed to pActionButtonsSet. Row 2 has
    // no path and so no button, and column 2 has none either.
    QCOMPARE(model.data(model.index(0, 3), TTableModel::kButtonCaptionRole).toString(),
             QStringLiteral("Inštalovať"));
    QCOMPARE(model.data(model.index(0, 3), TTableModel::kButtonBoldRole).toBool(), true);
    QCOMPARE(model.data(model.index(1, 3), TTableModel::kButtonCaptionRole).toString(),
             QStringLiteral("www.qel.sk"));
    QCOMPARE(model.data(model.index(1, 3), TTableModel::kButtonBoldRole).toBool(), false);
    QCOMPARE(model.data(model.index(0, 3), Qt::AccessibleTextRole).toString(), QStringLiteral("Inštalovať"));
    QVERIFY(!model.data(model.index(2, 3), TTableModel::kButtonCaptionRole).isValid());
    QVERIFY(!model.data(model.index(0, 2), TTableModel::kButtonCaptionRole).isValid());
    // The lookup ignores case, and an unknown field gives -1.
    QCOMPARE(model.fFieldColumn("fil"), 3);
    QCOMPARE(model.fFieldColumn("Nam"), -1);

    // Switching tool tips off concerns the one column; its neighbour keeps them.
    model.pColumnToolTipsSet(3, false);
    QVERIFY(!model.data(model.index(0, 3), Qt::ToolTipRole).isValid());
    QVERIFY(model.data(model.index(0, 2), Qt::ToolTipRole).isValid());
}

void TTableModelTest::currentRowMovesTheCursor() {
    TTable table;
    pTableFill(table, {{"Rob", "Zmluvy"}, {"Abc", "Účtovníctvo"}, {"Oby", "Objednávky"}});
    TTableModel model(table);
    QTableView view;
    view.setModel(&model);
    // Binding comes after setModel, because setModel gives the view a new selection model and a
    // binding to the earlier one would be lost.
    model.pSelectionBind(view.selectionModel());

    view.setCurrentIndex(model.index(2, 1));
    // Model rows count from 0 and RecNo from 1, so row 2 is record 3. The column of the index
    // plays no part.
    QCOMPARE(table.RecNo(), 3);
    QCOMPARE(table.FieldByName("Age"), std::string("Oby"));
    view.setCurrentIndex(model.index(0, 0));
    QCOMPARE(table.RecNo(), 1);
}

// Both directions are wired at once: the view's current row moves the cursor, and the cursor's
// scroll event moves the view's current row. The counter shows whether one of them sets off the
// other again.
void TTableModelTest::cursorMoveSelectsTheRowOnce() {
    TTable table;
    pTableFill(table, {{"Rob", "Zmluvy"}, {"Abc", "Účtovníctvo"}, {"Oby", "Objednávky"}});
    TTableModel model(table);
    QTableView view;
    view.setModel(&model);
    model.pSelectionBind(view.selectionModel());
    int scrolls = 0;
    // Set after the table is filled, so the scrolls of appending are not counted and the counter
    // starts at 0.
    table.setAfterScroll([&](TTable&) {
        ++scrolls;
        model.pCursorFollow();
    });

    table.Last();
    QCOMPARE(view.currentIndex().row(), 2);
    // Asks for the whole row, which a current cell alone would not satisfy.
    QVERIFY(view.selectionModel()->isRowSelected(2, {}));
    QCOMPARE(scrolls, 1);

    // A click-like change of the current row moves the cursor once, without echoing back.
    view.setCurrentIndex(model.index(1, 0));
    QCOMPARE(table.RecNo(), 2);
    // One scroll from Last() and one from this change. The handler calls pCursorFollow while the
    // view is already on row 1, and that must not move the cursor a second time.
    QCOMPARE(scrolls, 2);
    QCOMPARE(view.currentIndex().row(), 1);
}

// QTEST_MAIN creates the application object that the views need. The moc output is included after
// it because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TTableModelTest)
#include "TableModel_test.moc"
