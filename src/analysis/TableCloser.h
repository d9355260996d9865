#pragma once
// The tables of one analysis step: opened from the program folder, and closed on every path so that
// what was posted is written back.
#include "catalogue/Table.h"

#include <string>
#include <vector>

namespace qel {

// dat_ide.xml and dat_upd.xml, which no step changes: the steps of one pass may share them, so that
// the first step reads the files and the later ones read the same tables.
struct TCatalogueTables {
    TTable ide;
    TTable upd;
};

class TTableCloser {
  public:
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

// The tables of one step: its own dat_age.xml, and dat_ide.xml and dat_upd.xml shared with the other
// steps of a pass or its own (shared is null). What it owns is closed on every path.
class TStepTables {
    TCatalogueTables own_; // first: the references below may bind to it

  public:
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
