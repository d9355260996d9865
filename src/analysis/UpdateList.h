#pragma once
// Builds dat_akt.xml (missing updates and current versions with their verdict codes) and writes each
// agenda's verdict code and note back into dat_age.xml.
#include "analysis/TableCloser.h"
#include "common/Messages.h"

#include <string>

namespace qel {

// With shared, dat_ide.xml and dat_upd.xml are read through those tables (opened when they are not
// yet) and left open; otherwise the step opens and closes its own.
bool fUpdateList(const std::string& programFolder, TMessages& messages, TCatalogueTables* shared = nullptr);

} // namespace qel
