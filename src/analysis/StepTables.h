#pragma once
// The tables of one analysis step: its own dat_age.xml, and dat_ide.xml and dat_upd.xml shared with
// the other steps of a pass or its own. Opened from the program folder; what the step owns is closed
// on every path, so that what was posted is written back.
#include "analysis/CatalogueTables.h"
#include "analysis/TableCloser.h"
#include "catalogue/Table.h"

#include <string>

namespace qel {

class TStepTables {
    TCatalogueTables own_; // first: the references below may bind to it

  public:
    // shared is null when the step reads the catalogue tables alone.
    explicit TStepTables(TCatalogueTables* shared);

    // Binds and opens the three files of the program folder; a table open already (a shared one) stays
    // as it is.
    void pOpen(const std::string& programFolder);
    // Closes what the step owns, so that what was posted is written back; raises the first error.
    void pCloseAll() { closer_.pCloseAll(); }

    TTable age;
    TTable& ide;
    TTable& upd;

  private:
    TTableCloser closer_;
};

} // namespace qel
