#include "sysinfo/gui/ScreenSource.h"

#include "sysinfo/NearestScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace qel {
namespace {

TDesktopRect fDesktopRect(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// Qt gives geometry in device-independent pixels; the report wants the monitor's own pixels.
TScreenSize fDeviceSize(const QScreen& screen) {
    const QRect geometry = screen.geometry();
    const qreal ratio = screen.devicePixelRatio();
    return {qRound(geometry.width() * ratio), qRound(geometry.height() * ratio)};
}

struct TScreens {
    std::vector<TScreenSize> sizes;
    std::size_t mainIndex = 0;
};

// Every monitor in Qt's order, and the one holding the window (the nearest when it is on none).
TScreens fScreens(const QWidget& mainWindow) {
    TScreens screens;
    std::vector<TDesktopRect> rects;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.sizes.push_back(fDeviceSize(*screen));
        rects.push_back(fDesktopRect(screen->geometry()));
    }
    screens.mainIndex = fNearestScreen(rects, fDesktopRect(mainWindow.frameGeometry()));
    return screens;
}

} // namespace

std::string fScreenResolutions(const QWidget& mainWindow) {
    const TScreens screens = fScreens(mainWindow);
    return fScreenResolutions(screens.sizes, screens.mainIndex);
}

std::string fMonitorResolution(const QWidget& mainWindow) {
    const TScreens screens = fScreens(mainWindow);
    if (screens.sizes.empty()) return {};
    return fMonitorResolution(screens.sizes[screens.mainIndex]);
}

} // namespace qel
