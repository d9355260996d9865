#pragma once
// Column layouts of the main grids: titles, widths, alignments and the columns that stay hidden.
// The grids have no stored columns: one column per field, in field order, laid out again after
// every opening of their table.
#include <string>

class QTableView;

namespace qel {

class TTableModel;

// Lays out the column at `column` when it shows `field` (compared ignoring case): hidden when not
// visible, else shown with the title (empty: the field name), the alignment ("taCenter" centred,
// "taRightJustify" right, anything else left; empty: unchanged) and the width (> 0). Returns
// whether the column shows that field.
bool fGridColumnSet(QTableView& grid, TTableModel& model, int column, const std::string& field, bool visible,
                    const std::string& title, const std::string& alignment, int width);

// gAkt1 and gAkt2: Dátum, Agenda, Verzia, Inštrukcia, Udalosť; Exc, Web and Weo only while a
// debugger is attached. The Fil cells show no tooltip.
void pGridSetAkt(QTableView& grid, TTableModel& model);
// gAge: the catalogue's and the computer's program name, version and date, and the agenda note;
// the columns i and p head expanded groups of the four columns after them (needs a TGroupHeader).
void pGridSetAge(QTableView& grid, TTableModel& model);

} // namespace qel
