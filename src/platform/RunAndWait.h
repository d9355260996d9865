#pragma once
// Starting the setup program of a package and waiting for its end, with the messages the user sees
// when that is not possible.
#include "common/Messages.h"
#include "platform/ProgramStart.h"

#include <memory>
#include <string>

namespace qel {

// Results of a start.
enum : int { kRunEnded = 0, kRunStartFailed = 1, kRunNotFound = 2 };

struct TRunStart {
    int code = kRunEnded;                     // kRunEnded: started, wait for program
    std::unique_ptr<TStartedProgram> program; // set when started
    std::string error;                        // why the start failed, for a detail line
};

// The start half, on the thread that shows messages: a missing file is reported as information
// ("Súbor " + path + " neexistuje !", kRunNotFound), a failed start as an error ("Chyba pri spustení
// programu!", kRunStartFailed). The program's own exit code is never looked at.
TRunStart fRunStart(TProgramStarter& starter, TMessages& messages, const std::string& path,
                    const std::string& parameters);

} // namespace qel
