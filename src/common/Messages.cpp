/*
 * Maps each message kind to its fixed Slovak caption.
 */
#include "common/Messages.h"

namespace qel {

const char* fMsgCaption(TMsgKind kind) {
    switch (kind) {
    case TMsgKind::Warning:
        return "Upozornenie";
    case TMsgKind::Error:
        return "Chyba";
    case TMsgKind::Information:
        return "Informácia";
    case TMsgKind::Confirmation:
        return "Potvrdenie";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

} // namespace qel
