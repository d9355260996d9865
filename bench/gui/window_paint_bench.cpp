// The main window's start on the demo suite, offscreen: from creating the window (settings, data
// module, computer information, the first refresh) to the first paint that shows the filled lists.
// Goes through the program's own start-up: its application object, process formats, data module
// and window. Prints the median against the target (at most 300 ms), the first paint of any kind
// and the first start in the process, which also loads fonts and styles.
#include "DemoSuite.h"
#include "common/Windows1250.h"
#include "common/gui/TQelApplication.h"
#include "shell/gui/ProcessFormats.h"
#include "shell/gui/TfUpdMain.h"
#include "support/TempDir.h"
#include "ui/TfData.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double fMs(TClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Notes the window's first paint, and ends the loop once a paint comes after the first refresh.
// The time is taken from the event loop after that paint: the repaint and the flush to the
// backing store finish before queued calls run.
class TPaintWatch final : public QObject {
  public:
    TPaintWatch(qel::TfUpdMain& watched, QEventLoop& waiting) : window_(watched), loop_(waiting) {}

    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == &window_ && event->type() == QEvent::Paint) {
            if (!anyPaint) anyPaint = TClock::now();
            if (window_.fShown() && !listsQueued_) {
                listsQueued_ = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        listsPaint = TClock::now();
                        loop_.quit();
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

    std::optional<TClock::time_point> anyPaint;
    std::optional<TClock::time_point> listsPaint;

  private:
    qel::TfUpdMain& window_;
    QEventLoop& loop_;
    bool listsQueued_ = false;
};

struct TFigures {
    std::vector<double> lists;
    std::vector<double> any;
};
TFigures gFigures;

double fMedian(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_WindowStartToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        const TClock::time_point start = TClock::now();
        qel::TfData data;
        qel::TfUpdMain window(data, false);
        QEventLoop loop;
        TPaintWatch watch(window, loop);
        window.installEventFilter(&watch);
        // A refresh that failed would wait in a message box: give up on it instead of hanging.
        QTimer::singleShot(std::chrono::seconds(20), &loop, [&loop] {
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            loop.quit();
        });
        window.show();
        loop.exec();
        if (!watch.listsPaint || window.Zatvor) {
            state.SkipWithError("the window did not show the lists of the demo suite");
            break;
        }
        const double lists = fMs(*watch.listsPaint - start);
        state.SetIterationTime(lists / 1000);
        gFigures.lists.push_back(lists);
        gFigures.any.push_back(fMs(*watch.anyPaint - start));
    }
}
BENCHMARK(BM_WindowStartToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// The offscreen platform warns on every window it sizes; the figures would drown in it.
void pQuietOffscreenWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QStringLiteral("does not support propagateSizeHints"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qInstallMessageHandler(pQuietOffscreenWarnings);
    qel::pWindows1250Register();
    qel::TQelApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QEL - Aktualizácie"));
    qel::pProcessFormatsFix();

    // The demo suite without its server: the start reads only local files.
    const qel::test::TTempDir folder;
    const std::string home = qel::demo::fDemoSuiteWrite(
        folder.path() / "drive_c", {"https://127.0.0.1:9/", (folder.path() / "demo-ca.pem").string()});
    qputenv("QELUPD_HOME", QByteArray::fromStdString(home));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gFigures.lists.empty()) return 1;
    std::printf("window start to the first paint with the lists: median %.1f ms (target <= 300), first "
                "start in the process %.1f ms; to its first paint of any kind: median %.1f ms\n",
                fMedian(gFigures.lists), gFigures.lists.front(), fMedian(gFigures.any));
    return 0;
}
