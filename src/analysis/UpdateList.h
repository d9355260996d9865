#pragma once
// Builds dat_akt.xml (missing updates and current versions with their verdict codes) and writes each
// agenda's verdict code and note back into dat_age.xml.
#include "analysis/CatalogueTables.h"
#include "common/Messages.h"

#include <string>

namespace qel {

// With shared, dat_ide.xml and dat_upd.xml are read through those tables (opened when they are not
// yet) and left open; otherwise the step opens and closes its own. list, when given, is opened on
// dat_akt.xml with the rows just written there (what Open would read back: every value comes from
// a table file or from the program's own texts), once the file is saved.
bool fUpdateList(const std::string& programFolder, TMessages& messages, TCatalogueTables* shared = nullptr,
                 TTable* list = nullptr);

} // namespace qel
