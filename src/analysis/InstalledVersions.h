#pragma once
// Fills in every agenda row of dat_age.xml with the catalogue's current version and the version
// installed on this computer, and removes agendas known to neither side.
#include "catalogue/Table.h"
#include "shell/Messages.h"

#include <string>

namespace qel {

struct TProgramVersion {
    std::string ide, nam, ver, dat;
};

bool fInstalledVersions(const std::string& programFolder, const std::string& suiteRoot, TMessages& messages);

// Catalogue side: Ide, name, compact version and sortable date of the agenda's first update row.
void pCatalogueVersion(TTable& ide, TTable& upd, const std::string& age, TProgramVersion& out);
// Computer side: Ide, name, dotted version and dotted date of the first present executable.
void pInstalledVersion(TTable& ide, TTable& upd, const std::string& suiteRoot, const std::string& age,
                       TProgramVersion& out);

} // namespace qel
