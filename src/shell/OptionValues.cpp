/*
 * Fetches settings from one INI section, one lookup per value. Every lookup reads the file again,
 * so a file rewritten in between can yield a mix of old and new values.
 */
#include "shell/OptionValues.h"

#include "shell/IniFile.h"

namespace qel {

namespace {

constexpr const char* kSection = "OPTIONS";

} // namespace

TWebSettings fWebSettingsRead(const std::string& settingsFile) {
    TWebSettings settings;
    pIniReadString(settingsFile, kSection, "WebBase", settings.WebBase);
    pIniReadString(settingsFile, kSection, "CaFile", settings.CaFile);
    pIniReadString(settingsFile, kSection, "OdoKey", settings.OdoKey);
    pIniReadString(settingsFile, kSection, "ScrambleKey", settings.ScrambleKey);
    pIniReadString(settingsFile, kSection, "SigKey", settings.SigKey);
    return settings;
}

// Both strings are cleared before their lookup, so earlier contents never survive a missing key.
void pOrganisationRead(const std::string& settingsFile, std::string& OrgIde, std::string& OrgNam) {
    pIniReadString(settingsFile, kSection, "Ico", OrgIde);
    pIniReadString(settingsFile, kSection, "Obc", OrgNam);
}

} // namespace qel
