// The screen source on two offscreen monitors side by side, the second one at twice the density:
// the window's monitor leads, whichever it is, and sizes are in device pixels.
#include "sysinfo/gui/ScreenSource.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace qel;

namespace {

// Monitors of the offscreen platform, in the order it reports them.
constexpr const char* kScreens = R"json({
  "screens": [
    {"name": "Left", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 1},
    {"name": "Right", "x": 1920, "y": 0, "width": 640, "height": 512, "logicalDpi": 96, "dpr": 2}
  ]
})json";

} // namespace

class ScreenSourceTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs before the other tests and stops them if it fails, so a monitor layout that was not
    // loaded shows up here and not as wrong resolutions.
    void initTestCase() { QCOMPARE(QGuiApplication::screens().size(), 2); }

    // The right monitor is 640x512 at a density of 2, hence 1280x1024 in device pixels. It covers
    // x from 1920 to 2559 in the coordinates used for positions.
    void mainWindowMonitorFirst_data() {
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QString>("monitor");
        QTest::addColumn<QString>("resolutions");
        QTest::newRow("on the first") << QPoint(100, 100) << "1920x1080"
                                      << "1920x1080, 1280x1024";
        QTest::newRow("on the second") << QPoint(2000, 100) << "1280x1024"
                                       << "1280x1024, 1920x1080";
        // The window is 300 wide, so from 1800 it has 120 pixels on the left monitor and 180 on
        // the right; the larger share decides, not the top left corner.
        QTest::newRow("mostly on the second") << QPoint(1800, 100) << "1280x1024"
                                              << "1280x1024, 1920x1080";
        QTest::newRow("right of all: nearest") << QPoint(5000, 100) << "1280x1024"
                                               << "1280x1024, 1920x1080";
        QTest::newRow("above all: nearest") << QPoint(300, -2000) << "1920x1080"
                                            << "1920x1080, 1280x1024";
    }
    void mainWindowMonitorFirst() {
        QFETCH(QPoint, position);
        QFETCH(QString, monitor);
        QFETCH(QString, resolutions);
        QWidget window;
        window.resize(300, 200);
        window.move(position);
        window.show();
        // Makes sure the platform put the window where it was asked to, since the answers below
        // depend on it.
        QCOMPARE(window.frameGeometry().topLeft(), position);
        QCOMPARE(QString::fromStdString(fMonitorResolution(window)), monitor);
        QCOMPARE(QString::fromStdString(fScreenResolutions(window)), resolutions);
    }
};

int main(int argc, char** argv) {
    // The process id keeps test runs at the same time from sharing one file.
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("qelupd-screens-" + std::to_string(getpid()) + ".json");
    // The temporary stream closes at the end of this statement, so the file is complete before Qt
    // reads it.
    std::ofstream(config) << kScreens;
    // Must be set before QApplication is created, because that is when the platform plugin is
    // chosen and loaded.
    qputenv("QT_QPA_PLATFORM",
            QByteArray("offscreen:configfile=") + QByteArray::fromStdString(config.string()));
    int result = 1;
    {
        // The block destroys the application before the configuration file is removed.
        QApplication app(argc, argv);
        ScreenSourceTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    std::filesystem::remove(config);
    return result;
}

#include "ScreenSource_test.moc"
