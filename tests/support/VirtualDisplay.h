#pragma once
// A private X display for tests that need a real one: Xvfb on a display number it picks itself,
// ended with the object.
#include <string>

#include <sys/types.h>

namespace qel::test {

class TVirtualDisplay {
  public:
    // Starts Xvfb and waits until it accepts connections; throws std::runtime_error when it cannot.
    TVirtualDisplay();
    ~TVirtualDisplay();
    TVirtualDisplay(const TVirtualDisplay&) = delete;
    TVirtualDisplay& operator=(const TVirtualDisplay&) = delete;

    // The DISPLAY value, e.g. ":3".
    const std::string& fName() const { return name_; }
    // Ends the server now (the name then names a display that is gone).
    void pStop();

  private:
    pid_t pid_ = -1;
    std::string name_;
};

} // namespace qel::test
