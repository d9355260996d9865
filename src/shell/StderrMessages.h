#pragma once
// The message port of a run without a display: every message becomes one line on standard error,
// "<caption>: <text>", where each run of line breaks (\r, \n) in the text becomes " / ". Nothing
// waits; the answer is the first of OK, Yes, No, Cancel, Abort that the message offers.
#include "common/Messages.h"

#include <iosfwd>
#include <string>

namespace qel {

class TStderrMessages final : public TMessages {
  public:
    TStderrMessages(); // writes to std::cerr
    explicit TStderrMessages(std::ostream& out);
    TMsgButton fShow(TMsgKind kind, const std::string& text, TMsgButtons buttons) override;

  private:
    std::ostream& out_;
};

// The message text on one line: each run of \r and \n becomes " / ".
std::string fMessageOneLine(const std::string& text);

} // namespace qel
