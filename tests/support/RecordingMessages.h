#pragma once
// A message port for tests: records every message and answers from a script (default: the first
// of Yes, Ok, No, Cancel, Abort that the box offers).
#include "common/Messages.h"

#include <deque>
#include <string>
#include <vector>

namespace qel::test {

struct TRecordedMessage {
    TMsgKind kind;
    std::string text;
    unsigned buttons;
};

class TRecordingMessages final : public TMessages {
  public:
    TMsgButton fShow(TMsgKind kind, const std::string& text, TMsgButtons buttons) override;
    std::vector<std::string> texts() const;

    std::vector<TRecordedMessage> messages;
    std::deque<TMsgButton> answers;
};

} // namespace qel::test
