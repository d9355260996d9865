#pragma once
// Builds dat_akt.xml (missing updates and current versions with their verdict codes) and writes each
// agenda's verdict code and note back into dat_age.xml.
#include "common/Messages.h"

#include <string>

namespace qel {

bool fUpdateList(const std::string& programFolder, TMessages& messages);

} // namespace qel
