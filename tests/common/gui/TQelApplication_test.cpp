// The general error report: a handler that fails reports its error as an error message itself and
// the window stays, ready for the next click; notify catches only what a handler let through, as the
// last resort. Runs under the program's own application object.
#include "common/gui/TQelApplication.h"
#include "support/gui/RecordedPorts.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <stdexcept>

using namespace qel;
using qel::test::TRecordedPorts;

namespace {

TQelApplication& fApp() {
    return *qobject_cast<TQelApplication*>(QCoreApplication::instance());
}

// A window whose buttons fail the way a failed save does, and with something that is no
// std::exception; each handler reports its own errors.
struct TFailingWindow {
    TFailingWindow() {
        auto* layout = new QVBoxLayout(&window);
        save = new QPushButton(QStringLiteral("Uložiť"), &window);
        odd = new QPushButton(QStringLiteral("Iné"), &window);
        layout->addWidget(save);
        layout->addWidget(odd);
        QObject::connect(save, &QPushButton::clicked, [this] {
            saveEnded = pErrorsReported([this] {
                ++saveClicks;
                throw std::runtime_error("Unable to write to /suite/QEL/UPD/qelupd.ini");
            });
        });
        QObject::connect(odd, &QPushButton::clicked, [] { pErrorsReported([] { throw 42; }); });
        window.show();
    }
    QWidget window;
    QPushButton* save = nullptr;
    QPushButton* odd = nullptr;
    int saveClicks = 0;
    bool saveEnded = true;
};

// The application's messages go to a recording port while one of these lives.
struct TRecordedReport {
    TRecordedReport() { fApp().messagesMaker = ports.fMaker(); }
    ~TRecordedReport() { fApp().messagesMaker = fQtMessagesMaker(); }
    // The one message recorded, which must be an error with the OK button.
    std::string fError() const {
        const auto& shown = ports.messages.messages;
        if (shown.size() != 1 || shown[0].kind != TMsgKind::Error ||
            shown[0].buttons != TMsgButtons{TMsgButton::Ok}.mask())
            return "<not one error with OK, but " + std::to_string(shown.size()) + " messages>";
        return shown[0].text;
    }
    TRecordedPorts ports;
};

// An object whose handler lets its error through, as a faulty handler would.
class TLeakyHandler final : public QObject {
  public:
    static constexpr QEvent::Type kFail = QEvent::User;

  protected:
    bool event(QEvent* event) override {
        if (event->type() == kFail) throw std::runtime_error("a handler let this through");
        return QObject::event(event);
    }
};

} // namespace

class TQelApplicationTest : public QObject {
    Q_OBJECT
  private slots:
    void failingHandlerReportsItsErrorAndTheWindowStays();
    void errorOfAnyKindIsReported();
    void notifyCatchesWhatAHandlerLetsThrough();
};

void TQelApplicationTest::failingHandlerReportsItsErrorAndTheWindowStays() {
    TFailingWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    for (int click = 1; click <= 2; ++click) {
        TRecordedReport report;
        QTest::mouseClick(w.save, Qt::LeftButton);
        QCOMPARE(w.saveClicks, click);
        QVERIFY(!w.saveEnded);
        QCOMPARE(report.fError(), std::string("Unable to write to /suite/QEL/UPD/qelupd.ini"));
        QVERIFY(w.window.isVisible());
    }
    QCOMPARE(fApp().fEscapedErrors(), 0);
}

void TQelApplicationTest::errorOfAnyKindIsReported() {
    TFailingWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    {
        TRecordedReport report;
        QTest::mouseClick(w.odd, Qt::LeftButton);
        QCOMPARE(report.fError(), std::string("Neočakávaná chyba programu."));
        QVERIFY(w.window.isVisible());
        QCOMPARE(fApp().fEscapedErrors(), 0);
    }
    // Work that does not fail runs to its end, and nothing is shown.
    TRecordedReport report;
    int ran = 0;
    QVERIFY(pErrorsReported([&] { ++ran; }));
    QCOMPARE(ran, 1);
    QVERIFY(report.ports.messages.messages.empty());
}

void TQelApplicationTest::notifyCatchesWhatAHandlerLetsThrough() {
    TLeakyHandler handler;
    TRecordedReport report;
    QEvent fail(TLeakyHandler::kFail);
    // Sent, not posted: the event is the test's own, so nothing of Qt's is left behind.
    QVERIFY(!QCoreApplication::sendEvent(&handler, &fail));
    QCOMPARE(fApp().fEscapedErrors(), 1);
    QCOMPARE(report.fError(), std::string("a handler let this through"));
}

int main(int argc, char* argv[]) {
    TQelApplication app(argc, argv);
    TQelApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TQelApplication_test.moc"
