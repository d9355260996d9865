#include "catalogue/XmlFirstError.h"

#include "common/Text.h"

namespace qel {

void TXmlFirstError::pKeep(TXmlErrorArg error) {
    if (!error || error->level < minimum) return;
    if (error->level == XML_ERR_FATAL || error->code == XML_ERR_NO_MEMORY) failed = true;
    if (seen) {
        // An encoding error carries no place; the parser's error that follows it does.
        if (line <= 0 && error->line > 0) {
            line = error->line;
            column = error->int2;
        }
        return;
    }
    seen = true;
    message = error->message ? fTrim(error->message) : std::string();
    line = error->line;
    column = error->int2;
}

void pXmlFirstErrorKeep(void* first, TXmlErrorArg error) {
    static_cast<TXmlFirstError*>(first)->pKeep(error);
}

} // namespace qel
