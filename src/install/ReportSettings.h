#pragma once
// Whether the settings allow the installation report to be sent at all.
#include "common/WebSettings.h"

#include <string>

namespace qel {

// Empty when WebBase, OdoKey and ScrambleKey are usable; otherwise a Slovak text that names every
// missing or faulty one. It never holds a key's value.
std::string fReportSettingsFault(const TWebSettings& settings);

} // namespace qel
