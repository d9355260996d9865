#pragma once
// What the installation report carries: the installation window's values at its close and the
// values the program holds for the whole run.
#include <string>

namespace qel {

// The computer information, by report key; gathered once by the main window.
struct TComputerTexts {
    std::string Com, Win, Res, Cpu, Ram, Raf;
};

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
