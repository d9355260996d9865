/*
 * Lays out the columns of two grids from constant tables of column specs. For each model column
 * the matching spec decides visibility, title, alignment and width, after which date and version
 * columns may grow to fit their text. The second grid also gets group headings when its header
 * supports them. Columns are matched by field name, so the model must already have its fields when
 * a layout is applied.
 */
#include "ui/gui/GridLayout.h"

#include "common/CaseFold.h"
#include "platform/Debugger.h"
#include "ui/CellText.h"
#include "ui/gui/TGroupHeader.h"
#include "ui/gui/TableModel.h"

#include <QHeaderView>
#include <QTableView>

#include <span>

namespace qel {

namespace {

// WithDebugger columns are visible only if a debugger is attached at the moment the layout is
// applied.
enum class TShown { Yes, No, WithDebugger };

// An empty alignment or a width of 0 leaves the column's present setting alone, while the title is
// passed on even when empty. For a hidden column the last three members go unused.
struct TColumnSpec {
    const char* field;
    TShown shown;
    const char* title;
    const char* alignment;
    int width;
};

// The order of the entries doesn't arrange the columns; it would matter only if two entries named
// the same field.
const TColumnSpec kAktColumns[] = {
    {"Age", TShown::No, "", "", 0},
    {"Dat", TShown::Yes, "Dátum", "taCenter", 65},
    {"Por", TShown::No, "", "", 0},
    {"Ide", TShown::No, "", "", 0},
    {"Nam", TShown::Yes, "Agenda", "", 180},
    {"Ver", TShown::Yes, "Verzia", "taCenter", 75},
    {"Exc", TShown::WithDebugger, "", "", 0},
    {"Ext", TShown::Yes, "Inštrukcia", "", 420},
    {"Fil", TShown::Yes, "Udalosť", "taCenter", 120},
    {"Web", TShown::WithDebugger, "", "", 0},
    {"Weo", TShown::WithDebugger, "", "", 0},
};

const TColumnSpec kAgeColumns[] = {
    {"Age", TShown::No, "", "", 0},
    {"Por", TShown::No, "", "", 0},
    {"Web", TShown::No, "", "", 0},
    {"Weo", TShown::No, "", "", 0},
    {"Zip", TShown::No, "", "", 0},
    {"i", TShown::Yes, "Aktuálna verzia na internete", "taCenter", 0},
    {"iNam", TShown::Yes, "Agenda", "", 180},
    {"iIde", TShown::No, "", "", 0},
    {"iVer", TShown::Yes, "Verzia", "taCenter", 75},
    {"iDat", TShown::Yes, "Dátum", "taCenter", 65},
    {"p", TShown::Yes, "Aktuálna verzia na počítači", "taCenter", 0},
    {"pNam", TShown::Yes, "Agenda", "", 180},
    {"pIde", TShown::No, "", "", 0},
    {"pVer", TShown::Yes, "Verzia", "taCenter", 75},
    {"pDat", TShown::Yes, "Dátum", "taCenter", 65},
    {"Exc", TShown::No, "", "", 0},
    {"Exa", TShown::Yes, "Poznámka", "", 215},
};

// Names other than the two tested, whatever they are, fall back to left alignment.
Qt::Alignment fAlignment(const std::string& name) {
    if (fSameIgnoringCase(name, "taCenter")) return Qt::AlignHCenter;
    if (fSameIgnoringCase(name, "taRightJustify")) return Qt::AlignRight;
    return Qt::AlignLeft;
}

// The widths suit the Part's font. Where the desktop's wider font stands in for it, a date or a
// version would lose its last digits: such a column grows to its text, and no other column does.
void pFixedFormFit(QTableView& grid, TTableModel& model, int column) {
    if (grid.isColumnHidden(column) || !fHasDisplayForm(model.fFieldName(column))) return;
    // QTableView declares sizeHintForColumn protected, while QAbstractItemView has it public,
    // hence the cast; the call is virtual and still runs the table view's version.
    const int needed = static_cast<const QAbstractItemView&>(grid).sizeHintForColumn(column);
    // Only widens: a date column set to 65 becomes 78 if its text needs 78, and stays at 65 if it
    // needs 60.
    if (needed > grid.columnWidth(column)) grid.setColumnWidth(column, needed);
}

// Each column takes the first spec naming its field; a column no spec names keeps its defaults.
void pGridSet(QTableView& grid, TTableModel& model, std::span<const TColumnSpec> specs) {
    const bool debugger = fDebuggerAttached();
    for (int column = 0; column < model.columnCount(); ++column) {
        for (const TColumnSpec& spec : specs) {
            const bool visible =
                spec.shown == TShown::Yes || (spec.shown == TShown::WithDebugger && debugger);
            // True means the field matched, even if the column was then hidden, so the search ends
            // at that spec.
            if (fGridColumnSet(grid, model, column, spec.field, visible, spec.title, spec.alignment,
                               spec.width))
                break;
        }
        // Has to follow the spec loop, because it skips columns hidden there and compares with the
        // width set there.
        pFixedFormFit(grid, model, column);
    }
}

// In kAgeColumns four fields follow each of "i" and "p", counting the hidden iIde and pIde.
constexpr int kGroupColumns = 4;

} // namespace

// Returns whether the column shows the given field, not whether it is visible. On a mismatch
// nothing is changed, so a caller can try one spec after another.
bool fGridColumnSet(QTableView& grid, TTableModel& model, int column, const std::string& field, bool visible,
                    const std::string& title, const std::string& alignment, int width) {
    if (!fSameIgnoringCase(model.fFieldName(column), field)) return false;
    if (!visible) {
        grid.setColumnHidden(column, true);
        return true;
    }
    // Shown explicitly, since an earlier layout may have hidden the column, for instance one
    // applied without a debugger.
    grid.setColumnHidden(column, false);
    model.pColumnTitleSet(column, QString::fromStdString(title));
    if (!alignment.empty()) model.pColumnAlignmentSet(column, fAlignment(alignment));
    if (width > 0) grid.horizontalHeader()->resizeSection(column, width);
    return true;
}

void pGridSetAkt(QTableView& grid, TTableModel& model) {
    pGridSet(grid, model, kAktColumns);
    // The button's caption says it all; a tooltip would only repeat the package path.
    model.pColumnToolTipsSet(model.fFieldColumn("Fil"), false);
}

void pGridSetAge(QTableView& grid, TTableModel& model) {
    pGridSet(grid, model, kAgeColumns);
    // With another kind of header the cast gives null, and the grid keeps its column layout
    // without groups.
    auto* header = qobject_cast<TGroupHeader*>(grid.horizontalHeader());
    if (!header) return;
    for (int column = 0; column < model.columnCount(); ++column) {
        const std::string field = model.fFieldName(column);
        if (fSameIgnoringCase(field, "i") || fSameIgnoringCase(field, "p"))
            header->pGroupSet(column, kGroupColumns, true);
    }
}

} // namespace qel
