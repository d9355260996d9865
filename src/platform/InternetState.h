#pragma once
// Whether the machine has a connection to the outside, asked before every download.
#include <string>
#include <utility>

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

// The same for a table in the form of /proc/net/ipv6_route (no titles); the kernel's own
// "unreachable" default over the loopback interface does not count.
bool fDefaultIpv6RouteIn(const std::string& routeTable);

// Connected when either of the system's routing tables, IPv4 or IPv6, holds a default route.
class TRouteInternetState final : public TInternetState {
  public:
    explicit TRouteInternetState(std::string routeFile = "/proc/net/route",
                                 std::string ipv6RouteFile = "/proc/net/ipv6_route")
        : routeFile_(std::move(routeFile)), ipv6RouteFile_(std::move(ipv6RouteFile)) {}
    bool fInternetConnected(std::string& message, std::string& detail) override;

  private:
    std::string routeFile_;
    std::string ipv6RouteFile_;
};

} // namespace qel
