#pragma once
// Turns the catalogue document dat_web.xml of the program folder into dat_upd.xml, dat_ide.xml and
// dat_age.xml, and reads whether the catalogue allows installation reports.
#include "catalogue/Table.h"
#include "common/Messages.h"

#include <string>

namespace qel {

// Returns true when the import ran without failure; every failure has been shown through messages
// (a missing catalogue document is silent). srvInfOdo is true only for the exact text "1".
// Tables for a caller that reads dat_upd.xml and dat_ide.xml next: each one given is opened on its
// file with the rows just written there, the rows Open would read back, once the import succeeded.
struct TImportedTables {
    TTable* upd = nullptr;
    TTable* ide = nullptr;
};

bool fCatalogueImport(const std::string& programFolder, bool& srvInfOdo, TMessages& messages,
                      const TImportedTables& kept = {});

} // namespace qel
