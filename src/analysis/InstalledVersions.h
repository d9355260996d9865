#pragma once
// Fills in every agenda row of dat_age.xml with the catalogue's current version and the version
// installed on this computer, and removes agendas known to neither side.
#include "analysis/CatalogueTables.h"
#include "catalogue/Table.h"
#include "common/Messages.h"
#include "platform/SuitePath.h"

#include <string>

namespace qel {

struct TProgramVersion {
    std::string ide, nam, ver, dat;
};

// With shared, dat_ide.xml and dat_upd.xml are read through those tables (opened when they are not
// yet) and left open for the next step; otherwise the step opens and closes its own.
bool fInstalledVersions(const std::string& programFolder, const std::string& suiteRoot, TMessages& messages,
                        TCatalogueTables* shared = nullptr);

// Catalogue side: Ide, name, compact version and sortable date of the agenda's first update row.
void pCatalogueVersion(TTable& ide, TTable& upd, const std::string& age, TProgramVersion& out);
// Computer side: Ide, name, dotted version and dotted date of the first present executable;
// suitePaths is the pass's resolver, so folders are listed once per pass.
void pInstalledVersion(TTable& ide, TTable& upd, TSuitePathResolver& suitePaths, const std::string& age,
                       TProgramVersion& out);

} // namespace qel
