#pragma once
// Turns the catalogue document dat_web.xml of the program folder into dat_upd.xml, dat_ide.xml and
// dat_age.xml, and reads whether the catalogue allows installation reports.
#include "common/Messages.h"

#include <string>

namespace qel {

// Returns true when the import ran without failure; every failure has been shown through messages
// (a missing catalogue document is silent). srvInfOdo is true only for the exact text "1".
bool fCatalogueImport(const std::string& programFolder, bool& srvInfOdo, TMessages& messages);

} // namespace qel
