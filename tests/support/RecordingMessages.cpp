/*
 * Answers message boxes without a user: each one is logged before its reply is picked, so texts()
 * also lists a box that got None.
 */
#include "support/RecordingMessages.h"

namespace qel::test {

TMsgButton TRecordingMessages::fShow(TMsgKind kind, const std::string& text, TMsgButtons buttons) {
    messages.push_back({kind, text, buttons.mask()});
    // A scripted answer is used up and returned even when the box does not offer that button.
    if (!answers.empty()) {
        const TMsgButton answer = answers.front();
        answers.pop_front();
        return answer;
    }
    for (TMsgButton b :
         {TMsgButton::Yes, TMsgButton::Ok, TMsgButton::No, TMsgButton::Cancel, TMsgButton::Abort})
        if (buttons.has(b)) return b;
    return TMsgButton::None;
}

std::vector<std::string> TRecordingMessages::texts() const {
    std::vector<std::string> out;
    for (const auto& m : messages)
        out.push_back(m.text);
    return out;
}

} // namespace qel::test
