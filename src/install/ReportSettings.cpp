/*
 * Turns unusable web settings into one Slovak text; the report is posted only when that text is
 * empty. The base address is judged first, then the two keys by emptiness alone, and the faults
 * are collected rather than stopping at the first one.
 */
#include "install/ReportSettings.h"

#include <vector>

namespace qel {

namespace {

std::string fWebBaseText(TWebBaseFault fault) {
    constexpr const char* kWebBase = "Adresa webového servera (nastavenie WebBase v qelupd.ini)";
    switch (fault) {
    case TWebBaseFault::None:
        return {};
    case TWebBaseFault::Missing:
        return "Chýba adresa webového servera (nastavenie WebBase v qelupd.ini).";
    case TWebBaseFault::NotHttps:
        return std::string(kWebBase) + " nezačína https://.";
    case TWebBaseFault::NoHost:
        return std::string(kWebBase) + " nemá názov servera.";
    case TWebBaseFault::NoTrailingSlash:
        return std::string(kWebBase) + " nekončí znakom /.";
    }
    return {};
}

} // namespace

std::string fReportSettingsFault(const TWebSettings& settings) {
    std::vector<std::string> faults;
    if (auto text = fWebBaseText(fWebBaseFault(settings.WebBase)); !text.empty()) faults.push_back(text);
    if (settings.OdoKey.empty())
        faults.emplace_back("Chýba prístupový kľúč hlásenia (nastavenie OdoKey v qelupd.ini).");
    if (settings.ScrambleKey.empty())
        faults.emplace_back("Chýba kľúč na šifrovanie hlásenia (nastavenie ScrambleKey v qelupd.ini).");
    std::string text;
    // A single CR parts the faults, with none before the first, so two faults give "first\rsecond"
    // and no fault gives the empty text.
    for (const auto& fault : faults)
        text += (text.empty() ? "" : "\r") + fault;
    return text;
}

} // namespace qel
