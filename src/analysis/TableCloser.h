#pragma once
// The tables of one analysis step: opened from the program folder, and closed on every path so that
// what was posted is written back.
#include "catalogue/Table.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace qel {

// dat_ide.xml and dat_upd.xml, which no step changes: the steps of one pass may share them, so that
// the first step reads the files and the later ones read the same tables.
struct TCatalogueTables {
    TTable ide;
    TTable upd;
};

// Binds and opens dat_age.xml, dat_ide.xml and dat_upd.xml of the program folder; a table that is
// open already (a shared one) stays as it is.
void pStepTablesOpen(const std::string& programFolder, TTable& age, TTable& ide, TTable& upd);

// The tables a step closes itself: its dat_age.xml, and the catalogue tables when it does not share
// them (shared is null).
std::vector<TTable*> fStepTablesOwned(TTable& age, TCatalogueTables& own, const TCatalogueTables* shared);

class TTableCloser {
  public:
    TTableCloser(std::initializer_list<TTable*> tables);
    explicit TTableCloser(std::vector<TTable*> tables);
    // Closes what is still open; an error here cannot be reported any more, the step has already
    // failed on the way that brought it here.
    ~TTableCloser();
    TTableCloser(const TTableCloser&) = delete;
    TTableCloser& operator=(const TTableCloser&) = delete;

    // Closes every table, the later ones also after an earlier one failed; raises the first error.
    void pCloseAll();

  private:
    std::vector<TTable*> tables_;
};

} // namespace qel
