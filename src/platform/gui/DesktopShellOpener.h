#pragma once
// Opens web and mail addresses with the desktop's default programs.
#include "platform/ShellOpener.h"

#include <string>

namespace qel {

// Hands an http, https or mailto address to the desktop; any other scheme, and an address that does
// not parse, is refused with false without asking it. True when the desktop accepted the address.
bool fShellOpen(const std::string& target);

class TDesktopShellOpener final : public TShellOpener {
  public:
    bool fShellOpen(const std::string& target) override { return qel::fShellOpen(target); }
};

} // namespace qel
