#pragma once
// Whether the machine has a connection to the outside, asked before every download.
#include <string>

namespace qel {

class TInternetState {
  public:
    virtual ~TInternetState() = default;
    // True when connected. message and detail are cleared; when the state cannot be determined the
    // result is false, message says so for the user and detail gives the reason.
    virtual bool fInternetConnected(std::string& message, std::string& detail) = 0;
};

// Whether a routing table in the form of /proc/net/route holds a default route that is up and does
// not lead to the loopback interface.
bool fDefaultRouteIn(const std::string& routeTable);

// Connected when the system's routing table holds a default route.
class TRouteInternetState final : public TInternetState {
  public:
    explicit TRouteInternetState(std::string routeFile = "/proc/net/route")
        : routeFile_(std::move(routeFile)) {}
    bool fInternetConnected(std::string& message, std::string& detail) override;

  private:
    std::string routeFile_;
};

} // namespace qel
