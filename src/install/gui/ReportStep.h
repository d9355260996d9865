#pragma once
// The installation report sent as a step of its own, so that the closing window never waits for
// the server. The step belongs to the application, not to the window: it runs to the client's
// limits when the window is gone, and the end of the application waits for it, so a report to a
// slow server is still sent.
#include "common/WebSettings.h"
#include "install/ReportInputs.h"

#include <functional>
#include <string>

class QObject;

namespace qel {

// Sends the report (fOdoslanie) on a worker; done gets its yOdoRes on the window's thread, only
// while context lives.
void pReportSend(TReportInputs inputs, TWebSettings settings, QObject* context,
                 std::function<void(const std::string& yOdoRes)> done);

} // namespace qel
