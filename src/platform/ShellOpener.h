#pragma once
// Handing a web address to the desktop, behind an interface so that a test can make it fail.
#include <string>

namespace qel {

class TShellOpener {
  public:
    virtual ~TShellOpener() = default;
    // True when the desktop accepted the target for opening.
    virtual bool fShellOpen(const std::string& target) = 0;
};

} // namespace qel
