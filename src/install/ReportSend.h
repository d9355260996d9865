#pragma once
// Sending the installation report while the installation window closes.
#include "common/WebSettings.h"
#include "install/ReportInputs.h"
#include "install/ReportTimeStamp.h"

#include <string>

namespace qel {

// The path of the report endpoint below the web base address.
inline constexpr const char* kReportPath = "QELWIN/DATA/akt_dat10_record_add.php";

// Posts the report when inputs.xInfOdo allows it and returns the window's yOdoRes: empty when
// reports are not allowed; otherwise the time stamp and " OK", " " + the server's answer,
// " Chyba " + the status code, or " Chyba\r\r" + what went wrong (also a missing setting, when
// nothing is sent). Bounded by the report's total time limit; raises nothing.
std::string fOdoslanie(const TReportInputs& inputs, const TWebSettings& settings,
                       const TLocalClock& clock = fLocalNow);

} // namespace qel
