#pragma once
// What the installation report carries: the installation window's values at its close and the
// values the program holds for the whole run.
#include "install/ReportComputer.h"

#include <string>

namespace qel {

struct TReportInputs : TComputerTexts {
    // Whether the catalogue and the suite's menu settings allow reports.
    bool xInfOdo = false;
    // The offered update: agenda, program, compact version, date and verdict code.
    std::string xAge, xIde, xVer, xDat, xExc;
    std::string Nav; // the window's event trail
    // The organisation, supplied by the host suite.
    std::string OrgIde, OrgNam;
};

} // namespace qel
