/*
 * Checks that the program's file exists before handing it to the starter, and turns either failure
 * into a message and a result code.
 */
#include "platform/RunAndWait.h"

#include <filesystem>
#include <system_error>

namespace qel {

TRunStart fRunStart(TProgramStarter& starter, TMessages& messages, const std::string& path,
                    const std::string& parameters) {
    TRunStart start;
    std::error_code ec;
    // With ec a failing check does not throw; it counts as a missing file.
    if (!std::filesystem::exists(path, ec)) {
        messages.fShow(TMsgKind::Information, "Súbor " + path + " neexistuje !", {TMsgButton::Ok});
        start.code = kRunNotFound;
        return start;
    }
    start.program = starter.fStart(path, parameters, start.error);
    if (!start.program) {
        messages.pError("Chyba pri spustení programu!");
        start.code = kRunStartFailed;
    }
    return start;
}

} // namespace qel
