#include "install/ReportSend.h"

#include "common/Windows1250.h"
#include "install/ReportBody.h"
#include "install/ReportSettings.h"
#include "platform/HttpsClient.h"

#include <exception>

namespace qel {

std::string fOdoslanie(const TReportInputs& inputs, const TWebSettings& settings, const TLocalClock& clock) {
    if (!inputs.xInfOdo) return {};
    const std::string stamp = fTimeStamp(clock());
    if (const std::string fault = fReportSettingsFault(settings); !fault.empty())
        return stamp + " Chyba\r\r" + fault;
    try {
        THttpsRequest request;
        request.method = THttpsMethod::Post;
        request.url = settings.WebBase + kReportPath;
        request.body = fReportBody(inputs, settings.OdoKey, settings.ScrambleKey);
        request.contentType = "application/x-www-form-urlencoded";
        request.limits = fReportLimits();
        THttpsClient client(THttpsTrust{settings.CaFile, {}});
        const THttpsResponse response = client.fSend(request);
        if (!response.complete) return stamp + " Chyba " + std::to_string(response.status);
        // An accepting "OK" and any other answer (a 404 page, "OK" with a line break) read alike:
        // the answer as the server sent it, after one blank.
        return stamp + " " + fWindows1250Decode(response.body);
    } catch (const std::exception& error) {
        return stamp + " Chyba\r\r" + error.what();
    }
}

} // namespace qel
