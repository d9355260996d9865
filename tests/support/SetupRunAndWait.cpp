/*
 * Blocks until the started program ends; a start that gives no program returns its code without
 * any waiting.
 */
#include "support/SetupRunAndWait.h"

namespace qel::test {

int fRunAndWait(TProgramStarter& starter, TMessages& messages, const std::string& path,
                const std::string& parameters) {
    TRunStart start = fRunStart(starter, messages, path, parameters);
    if (start.program) start.program->fWait();
    return start.code;
}

} // namespace qel::test
