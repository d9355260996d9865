#pragma once
// Message ports for windows under test: every port a window makes records into one recording port,
// which answers from its script, and notes the widget its box would be centred over.
#include "common/gui/MessageDlg.h"
#include "support/RecordingMessages.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qel::test {

class TRecordedPorts {
  public:
    TRecordingMessages messages;
    // For each recorded message, the widget its box would be centred over; null: the screen.
    std::vector<const QWidget*> over;
    // Runs while a message is "shown", before it is answered: what stands behind the box.
    std::function<void(const std::string& text)> whileShown;

    TMessagesMaker fMaker() {
        return [this](QWidget* centredOver) { return std::make_unique<TPort>(*this, centredOver); };
    }

  private:
    class TPort final : public TMessages {
      public:
        TPort(TRecordedPorts& ports, const QWidget* over) : ports_(ports), over_(over) {}
        TMsgButton fShow(TMsgKind kind, const std::string& text, TMsgButtons buttons) override {
            ports_.over.push_back(over_);
            if (ports_.whileShown) ports_.whileShown(text);
            return ports_.messages.fShow(kind, text, buttons);
        }

      private:
        TRecordedPorts& ports_;
        const QWidget* over_;
    };
};

} // namespace qel::test
