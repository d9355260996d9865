/*
 * Turns the command line and four environment variables into an ordered list of platform names.
 * The environment is read into a plain struct first, so the choice itself depends on nothing but
 * its parameters. An argument or a non-empty QT_QPA_PLATFORM replaces the list built from the
 * session; the sources are never merged.
 */
#include "platform/QtPlatformChoice.h"

#include <algorithm>
#include <cstdlib>

namespace qel {

namespace {

constexpr const char* kDefaultPlatform = "xcb"; // Qt's default on Linux when built with X11

std::optional<std::string> fVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

// "wayland;xcb:dpi=96" → {"wayland", "xcb"}; empty pieces are no platform.
std::vector<std::string> fPlatformList(const std::string& text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // With <= a last piece that is empty still gets its turn and is dropped; empty text gives an
    // empty list.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string name = text.substr(start, end - start);
        name = name.substr(0, name.find(':'));
        if (!name.empty()) names.push_back(name);
        start = end + 1;
    }
    return names;
}

std::optional<std::string> fPlatformArgument(const std::vector<std::string>& arguments) {
    std::optional<std::string> chosen;
    // Starts after the program name. A -platform without a value after it is ignored, and ++i
    // steps over the value so it is not read as an option itself.
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "-platform" || arguments[i] == "--platform") chosen = arguments[++i];
    return chosen;
}

} // namespace

TPlatformEnvironment fPlatformEnvironment() {
    return {fVariable("DISPLAY"), fVariable("WAYLAND_DISPLAY"), fVariable("XDG_SESSION_TYPE"),
            fVariable("QT_QPA_PLATFORM")};
}

std::vector<std::string> fQtPlatformCandidates(const std::vector<std::string>& arguments,
                                               const TPlatformEnvironment& environment) {
    if (const std::optional<std::string> argument = fPlatformArgument(arguments))
        return fPlatformList(*argument);
    if (environment.qpaPlatform && !environment.qpaPlatform->empty())
        return fPlatformList(*environment.qpaPlatform);

    std::vector<std::string> candidates;
    if (environment.waylandDisplay || environment.sessionType == "wayland")
        candidates.emplace_back("wayland");
    if (environment.display) candidates.emplace_back("xcb");
    // Keeps "xcb" from appearing twice: with DISPLAY set it is already there, with only
    // WAYLAND_DISPLAY the result is {"wayland", "xcb"}.
    if (std::find(candidates.begin(), candidates.end(), kDefaultPlatform) == candidates.end())
        candidates.emplace_back(kDefaultPlatform);
    return candidates;
}

} // namespace qel
