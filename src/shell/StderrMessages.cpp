/*
 * Prints each message as one flushed line and answers it at once from the offered buttons, without
 * reading any input.
 */
#include "shell/StderrMessages.h"

#include <iostream>

namespace qel {

TStderrMessages::TStderrMessages() : out_(std::cerr) {}

TStderrMessages::TStderrMessages(std::ostream& out) : out_(out) {}

std::string fMessageOneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool inBreak = false;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            // Only the first character of a run writes the separator, so "A\r\rB" gives "A / B".
            if (!inBreak) out += " / ";
            inBreak = true;
            continue;
        }
        inBreak = false;
        out += c;
    }
    return out;
}

TMsgButton TStderrMessages::fShow(TMsgKind kind, const std::string& text, TMsgButtons buttons) {
    out_ << fMsgCaption(kind) << ": " << fMessageOneLine(text) << std::endl;
    // This order decides the answer: an offer of Yes and No returns Yes.
    for (TMsgButton b :
         {TMsgButton::Ok, TMsgButton::Yes, TMsgButton::No, TMsgButton::Cancel, TMsgButton::Abort})
        if (buttons.has(b)) return b;
    return TMsgButton::None;
}

} // namespace qel
