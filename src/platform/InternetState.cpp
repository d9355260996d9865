#include "platform/InternetState.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace qel {

namespace {

constexpr std::uint32_t kRouteUp = 0x0001; // RTF_UP
constexpr std::uint32_t kRouteReject =
    0x0200; // RTF_REJECT: "unreachable", such as the kernel's own IPv6 default
// Columns of /proc/net/route: Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT.
constexpr std::size_t kIface = 0, kDestination = 1, kFlags = 3, kMask = 7;
// Columns of /proc/net/ipv6_route (no titles): Destination PrefixLength Source SourcePrefixLength
// NextHop Metric RefCnt Use Flags Iface.
constexpr std::size_t kV6Destination = 0, kV6PrefixLength = 1, kV6Flags = 8, kV6Iface = 9;

bool fHex(std::string_view text, std::uint32_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return ec == std::errc() && end == text.data() + text.size();
}

// The whole file into content; the errno of the failure, or 0. Files under /proc state no size, so
// they are read until the end.
int fFileRead(const std::string& path, std::string& content) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char block[4096];
    ssize_t got = 0;
    while ((got = read(fd, block, sizeof block)) != 0) {
        if (got > 0)
            content.append(block, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            break;
    }
    const int error = got < 0 ? errno : 0;
    close(fd);
    return error;
}

// A default route that carries traffic: up, not a rejection, not over the loopback interface.
bool fUsableDefault(std::uint32_t flags, const std::string& iface) {
    return (flags & kRouteUp) != 0 && (flags & kRouteReject) == 0 && iface != "lo";
}

std::vector<std::string> fColumns(const std::string& line) {
    std::istringstream columns(line);
    std::vector<std::string> field;
    for (std::string f; columns >> f;)
        field.push_back(f);
    return field;
}

std::string fReadFailure(const std::string& path, int error) {
    return "Cannot read the routing table " + path + ": " + std::strerror(error);
}

} // namespace

bool fDefaultRouteIn(const std::string& routeTable) {
    std::istringstream lines(routeTable);
    std::string line;
    std::getline(lines, line); // the column titles
    while (std::getline(lines, line)) {
        const std::vector<std::string> field = fColumns(line);
        std::uint32_t destination = 0, flags = 0, mask = 0;
        if (field.size() <= kMask || !fHex(field[kDestination], destination) || !fHex(field[kFlags], flags) ||
            !fHex(field[kMask], mask))
            continue;
        if (destination == 0 && mask == 0 && fUsableDefault(flags, field[kIface])) return true;
    }
    return false;
}

bool fDefaultIpv6RouteIn(const std::string& routeTable) {
    std::istringstream lines(routeTable);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> field = fColumns(line);
        std::uint32_t prefixLength = 0, flags = 0;
        if (field.size() <= kV6Iface || !fHex(field[kV6PrefixLength], prefixLength) ||
            !fHex(field[kV6Flags], flags))
            continue;
        const std::string& destination = field[kV6Destination];
        const bool anyAddress =
            destination.size() == 32 && destination.find_first_not_of('0') == std::string::npos;
        if (anyAddress && prefixLength == 0 && fUsableDefault(flags, field[kV6Iface])) return true;
    }
    return false;
}

bool TRouteInternetState::fInternetConnected(std::string& message, std::string& detail) {
    message.clear();
    detail.clear();
    std::string table, table6;
    const int error = fFileRead(routeFile_, table);
    int error6 = fFileRead(ipv6RouteFile_, table6);
    // A kernel without IPv6 has no such table, which is no failure.
    if (error6 == ENOENT) error6 = 0;
    if ((error == 0 && fDefaultRouteIn(table)) || (error6 == 0 && fDefaultIpv6RouteIn(table6))) return true;
    if (error != 0 || error6 != 0) {
        message = "POZOR ! Chyba pri zisťovaní pripojenia na internet !";
        detail = error != 0 ? fReadFailure(routeFile_, error) : fReadFailure(ipv6RouteFile_, error6);
    }
    return false;
}

} // namespace qel
