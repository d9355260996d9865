#pragma once
// The port through which core steps speak to the user. The program answers it with modal message
// boxes centred over a window (or standard error without a display); tests record the texts and
// answer from a script.
#include <initializer_list>
#include <string>

namespace qel {

enum class TMsgKind { Warning, Error, Information, Confirmation };

enum class TMsgButton : unsigned { None = 0, Yes = 1, No = 2, Ok = 4, Cancel = 8, Abort = 16 };

// A set of buttons as a bit mask of TMsgButton values.
class TMsgButtons {
  public:
    constexpr TMsgButtons(std::initializer_list<TMsgButton> buttons) {
        for (TMsgButton b : buttons)
            mask_ |= static_cast<unsigned>(b);
    }
    constexpr bool has(TMsgButton b) const { return (mask_ & static_cast<unsigned>(b)) != 0; }
    constexpr unsigned mask() const { return mask_; }

  private:
    unsigned mask_ = 0;
};

class TMessages {
  public:
    virtual ~TMessages() = default;
    // Shows text (\r is a line break) and returns the button that closed the message.
    virtual TMsgButton fShow(TMsgKind kind, const std::string& text, TMsgButtons buttons) = 0;

    // The error box with the OK button that every failing step shows.
    void pError(const std::string& text) { fShow(TMsgKind::Error, text, {TMsgButton::Ok}); }
};

// Caption of a message box of the given kind, as the user interface shows it.
const char* fMsgCaption(TMsgKind kind);

} // namespace qel
