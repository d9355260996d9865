#pragma once
// The values of section OPTIONS that the program reads once at start, besides the ignored agendas.
#include "common/WebSettings.h"

#include <string>

namespace qel {

// WebBase, CaFile, OdoKey, ScrambleKey and SigKey; a missing file or key reads as empty.
TWebSettings fWebSettingsRead(const std::string& settingsFile);

// The organisation identifier (Ico) and name (Obc) that the host suite puts into the settings file;
// empty when missing.
void pOrganisationRead(const std::string& settingsFile, std::string& OrgIde, std::string& OrgNam);

} // namespace qel
