#pragma once
// Which of Qt's platform plugins a start would try, in Qt's own order, so that the display can be
// checked before Qt gets the chance to end the process on a display it cannot open.
#include <optional>
#include <string>
#include <vector>

namespace qel {

// The environment that decides Qt's platform. A variable that is set but empty is not the same as
// one that is missing: Qt looks at WAYLAND_DISPLAY and DISPLAY being set at all.
struct TPlatformEnvironment {
    std::optional<std::string> display;        // DISPLAY
    std::optional<std::string> waylandDisplay; // WAYLAND_DISPLAY
    std::optional<std::string> sessionType;    // XDG_SESSION_TYPE
    std::optional<std::string> qpaPlatform;    // QT_QPA_PLATFORM
};

TPlatformEnvironment fPlatformEnvironment();

// The plugin names Qt 6 tries, first to last, without their ":option" parts: the -platform
// argument (the last one wins), else QT_QPA_PLATFORM, else a Wayland session's "wayland", then
// "xcb" when DISPLAY is set, then the build's default "xcb". Qt stops at the first that starts.
std::vector<std::string> fQtPlatformCandidates(const std::vector<std::string>& arguments,
                                               const TPlatformEnvironment& environment);

} // namespace qel
