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

constexpr unsigned kRouteUp = 0x0001; // RTF_UP
// Columns of /proc/net/route: Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT.
constexpr std::size_t kIface = 0, kDestination = 1, kFlags = 3, kMask = 7;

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

} // namespace

bool fDefaultRouteIn(const std::string& routeTable) {
    std::istringstream lines(routeTable);
    std::string line;
    std::getline(lines, line); // the column titles
    while (std::getline(lines, line)) {
        std::istringstream columns(line);
        std::vector<std::string> field;
        for (std::string f; columns >> f;)
            field.push_back(f);
        std::uint32_t destination = 0, flags = 0, mask = 0;
        if (field.size() <= kMask || !fHex(field[kDestination], destination) || !fHex(field[kFlags], flags) ||
            !fHex(field[kMask], mask))
            continue;
        if (destination == 0 && mask == 0 && (flags & kRouteUp) != 0 && field[kIface] != "lo") return true;
    }
    return false;
}

bool TRouteInternetState::fInternetConnected(std::string& message, std::string& detail) {
    message.clear();
    detail.clear();
    std::string table;
    if (const int error = fFileRead(routeFile_, table); error != 0) {
        message = "POZOR ! Chyba pri zisťovaní pripojenia na internet !";
        detail = "Cannot read the routing table " + routeFile_ + ": " + std::strerror(error);
        return false;
    }
    return fDefaultRouteIn(table);
}

} // namespace qel
