#pragma once
// dat_ide.xml and dat_upd.xml, which no step changes: the steps of one pass may share them, so that
// the first step reads the files and the later ones read the same tables.
#include "catalogue/Table.h"

namespace qel {

struct TCatalogueTables {
    TTable ide;
    TTable upd;
};

} // namespace qel
