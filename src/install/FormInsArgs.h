#pragma once
// What the main window hands the installation window for one update, and what it reads back.
#include "common/WebSettings.h"
#include "install/ReportInputs.h"

#include <string>

namespace qel {

struct TFormInsArgs {
    // The catalogue allows installation reports and the suite's menu settings hold QelZtu = 1.
    bool xInfOdo = false;
    // The clicked update-list row, as stored.
    std::string xAge, xNam, xWeb, xWeo, xIde, xVer, xDat, xFil;
    // The update's prerequisite (program identifier and compact version); empty when it has none.
    std::string xRei, xRev;
    std::string xExc;
    // The agenda's installed program identifier and version, trimmed; empty when not found.
    std::string xpIde, xpVer;
};

// The process-wide values the installation window works with, held by the main window.
// The computer information is the base: the report takes it as it stands.
struct TFormInsProcess : TComputerTexts {
    std::string programFolder; // ends with the path separator
    TWebSettings webSettings;
    // The organisation, supplied by the host suite.
    std::string OrgIde, OrgNam;
};

} // namespace qel
