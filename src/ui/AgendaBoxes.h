#pragma once
// The check boxes of the ignored-agendas dialog without the widgets: which agendas get a box, which
// boxes start ticked, and the ignored-agenda list the ticked boxes make.
//
// The list is "#" before each agenda code ("#Oby#Rob"). Codes are compared as whole items, never
// as parts of the list's text: with "#Rob" in a list, an agenda "Ro" is neither seen nor ignored.
#include <string>
#include <vector>

namespace qel {

class TTable;

struct TAgendaBox {
    std::string code; // Age
    std::string name; // Nam of the agenda's first row
    bool ticked = false;
};

// Whether the list holds the agenda code as one of its items.
bool fIgnoredListHas(const std::string& list, const std::string& code);

// One box per agenda of tIde (rows that pass its filter, in its order), in the order the agendas
// first appear, captioned by their first row; ticked when oAktIgn holds the code. Reads the rows
// without moving the table's cursor; a closed table gives no boxes.
std::vector<TAgendaBox> fAgendaBoxes(const TTable& tIde, const std::string& oAktIgn);

// The list of the ticked boxes, in box order; empty when none is ticked.
std::string fIgnoredListBuild(const std::vector<TAgendaBox>& boxes);

// Object name of an agenda's check box ("cb" + code) and the code back from it: the whole text
// after "cb", so codes of any length survive. A name without the prefix raises std::runtime_error.
std::string fAgendaBoxName(const std::string& code);
std::string fAgendaBoxCode(const std::string& boxName);

// Outer height of the dialog for a number of boxes (20 pixels a box, 105 for the rest), capped at
// the height available on the screen; the boxes scroll beyond it.
int fOptionsHeight(int boxCount, int availableHeight);

} // namespace qel
