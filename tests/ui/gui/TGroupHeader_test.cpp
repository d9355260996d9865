// The agenda view's column groups: expanded at start with the group title above its columns,
// collapsed and expanded again by clicks on the header, and every column reachable by scrolling.
#include "catalogue/Table.h"
#include "ui/gui/GridLayout.h"
#include "ui/gui/TGridPage.h"
#include "ui/gui/TGroupHeader.h"
#include "ui/gui/TableModel.h"

#include <QScrollBar>
#include <QTableView>
#include <QtTest>

using namespace qel;

namespace {

const char* const kAgeFields[] = {"Age",  "Por", "Web",  "Weo",  "Zip",  "i",    "iNam", "iIde", "iVer",
                                  "iDat", "p",   "pNam", "pIde", "pVer", "pDat", "Exc",  "Exa"};

void pAgendaTableFill(TTable& table) {
    std::vector<TFieldDef> fields;
    for (const char* name : kAgeFields)
        fields.push_back({name, 20});
    table.CreateDataSet(fields);
    table.Append();
    table.SetFieldByName("Age", "Rob");
    table.SetFieldByName("iNam", "Zmluvy");
    table.SetFieldByName("Exa", "Používate aktuálnu verziu!");
    table.Post();
}

int fColumn(const char* field) {
    for (int i = 0; i < static_cast<int>(std::size(kAgeFields)); ++i)
        if (QByteArray(kAgeFields[i]) == field) return i;
    return -1;
}

QStringList fVisible(const QHeaderView& header) {
    QStringList fields;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (!header.isSectionHidden(logical)) fields << QString::fromLatin1(kAgeFields[logical]);
    }
    return fields;
}

// A click into the header at the middle of a column, in the upper or the lower row of titles.
void pHeaderClick(TGroupHeader& header, const char* field, bool upperRow) {
    const int column = fColumn(field);
    const int x = header.sectionViewportPosition(column) + header.sectionSize(column) / 2;
    const int y = upperRow ? header.height() / 4 : header.height() * 3 / 4;
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(x, y));
}

// Field names separated by blanks.
QStringList fFields(const char* names) {
    return QString::fromLatin1(names).split(QLatin1Char(' '));
}

// Dark pixels of the expander, which stands 4 to 13 pixels right of where a title begins.
int fExpanderInk(TGroupHeader& header, int left, int top, int height) {
    const QImage image = header.grab().toImage();
    int ink = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left + 4; x < left + 13; ++x)
            if (qGray(image.pixel(x, y)) < 100) ++ink;
    return ink;
}

const QStringList kExpanded = fFields("iNam iVer iDat pNam pVer pDat Exa");

} // namespace

class TGroupHeaderTest : public QObject {
    Q_OBJECT
  private slots:
    void groupsStartExpandedUnderTheirTitles();
    void clicksCollapseAndExpandAGroup();
    void everyColumnIsReachedByScrolling();
};

struct TAgendaPage {
    TAgendaPage() : page(table, QStringLiteral("Agendy QEL a aktuálne verzie ..."), pGridSetAge) {
        pAgendaTableFill(table);
        page.resize(1000, 300);
        page.show();
        page.pTableOpened();
    }
    TGroupHeader& header() { return *page.fHeader(); }
    TTable table;
    TGridPage page;
};

void TGroupHeaderTest::groupsStartExpandedUnderTheirTitles() {
    TAgendaPage a;
    QVERIFY(QTest::qWaitForWindowExposed(&a.page));
    TGroupHeader& header = a.header();
    QCOMPARE(fVisible(header), kExpanded);
    QVERIFY(header.fIsGroupHead(fColumn("i")));
    QVERIFY(header.fExpanded(fColumn("p")));
    QVERIFY(!header.fIsGroupHead(fColumn("iNam")));
    // Two rows of titles: the group's above its columns' own.
    QTRY_COMPARE(header.height(), 2 * header.fRowHeight());
    QCOMPARE(a.page.fModel()->headerData(fColumn("i"), Qt::Horizontal).toString(),
             QStringLiteral("Aktuálna verzia na internete"));

    // Both expanders show: above the group while it is open, in the head once it is collapsed.
    const int band = header.height() / 2;
    QVERIFY(fExpanderInk(header, header.sectionViewportPosition(fColumn("iNam")), 0, band) > 0);
    QVERIFY(fExpanderInk(header, header.sectionViewportPosition(fColumn("pNam")), 0, band) > 0);

    // A new opening lays the groups out afresh, expanded again.
    header.pExpandedSet(fColumn("i"), false);
    a.page.pTableOpened();
    QCOMPARE(fVisible(header), kExpanded);
}

void TGroupHeaderTest::clicksCollapseAndExpandAGroup() {
    TAgendaPage a;
    QVERIFY(QTest::qWaitForWindowExposed(&a.page));
    TGroupHeader& header = a.header();
    QTRY_COMPARE(header.height(), 2 * header.fRowHeight());

    // A click on a column's own title changes nothing.
    pHeaderClick(header, "iVer", false);
    QCOMPARE(fVisible(header), kExpanded);

    // A click on the group's title collapses it into its head, wide enough for the title.
    pHeaderClick(header, "iVer", true);
    QVERIFY(!header.fExpanded(fColumn("i")));
    QCOMPARE(fVisible(header), fFields("i pNam pVer pDat Exa"));
    QVERIFY(fExpanderInk(header, header.sectionViewportPosition(fColumn("i")), 0, header.height()) > 0);
    const QFontMetrics metrics(header.font());
    QVERIFY(header.sectionSize(fColumn("i")) >
            metrics.horizontalAdvance(QStringLiteral("Aktuálna verzia na internete")));

    // A click on the collapsed head expands it; the hidden identifier stays hidden.
    pHeaderClick(header, "i", false);
    QVERIFY(header.fExpanded(fColumn("i")));
    QCOMPARE(fVisible(header), kExpanded);

    // The other group collapses on its own.
    pHeaderClick(header, "pDat", true);
    QCOMPARE(fVisible(header), fFields("iNam iVer iDat p Exa"));
}

void TGroupHeaderTest::everyColumnIsReachedByScrolling() {
    TAgendaPage a;
    a.page.resize(500, 300);
    QVERIFY(QTest::qWaitForWindowExposed(&a.page));
    QTableView& grid = *a.page.fGrid();
    QScrollBar& bar = *grid.horizontalScrollBar();
    QTRY_VERIFY(bar.isVisible());
    QVERIFY(bar.maximum() > 0);
    bar.setValue(bar.maximum());
    // The note, the last column, then lies wholly inside the view.
    const int exa = fColumn("Exa");
    QCOMPARE(grid.horizontalHeader()->sectionSize(exa), 215);
    QTRY_VERIFY(grid.columnViewportPosition(exa) >= 0);
    QVERIFY(grid.columnViewportPosition(exa) + grid.columnWidth(exa) <= grid.viewport()->width());
}

QTEST_MAIN(TGroupHeaderTest)
#include "TGroupHeader_test.moc"
