// The general error report: an exception thrown by a button's handler is shown in an error box and
// the window stays, ready for the next click. Runs under the program's own application object.
#include "common/gui/TQelApplication.h"
#include "support/gui/BoxAnswer.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <stdexcept>

using namespace qel;
using qel::test::TBoxAnswerer;

namespace {

// A window whose buttons fail the way a failed save does, and with something that is no std::exception.
struct TFailingWindow {
    TFailingWindow() {
        auto* layout = new QVBoxLayout(&window);
        save = new QPushButton(QStringLiteral("Uložiť"), &window);
        odd = new QPushButton(QStringLiteral("Iné"), &window);
        layout->addWidget(save);
        layout->addWidget(odd);
        QObject::connect(save, &QPushButton::clicked, [this] {
            ++saveClicks;
            throw std::runtime_error("Unable to write to /suite/QEL/UPD/qelupd.ini");
        });
        QObject::connect(odd, &QPushButton::clicked, [] { throw 42; });
        window.show();
    }
    QWidget window;
    QPushButton* save = nullptr;
    QPushButton* odd = nullptr;
    int saveClicks = 0;
};

} // namespace

class TQelApplicationTest : public QObject {
    Q_OBJECT
  private slots:
    void exceptionInButtonHandlerShowsItsBox();
    void exceptionOfAnyKindIsReported();
};

void TQelApplicationTest::exceptionInButtonHandlerShowsItsBox() {
    TFailingWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    for (int click = 1; click <= 2; ++click) {
        TBoxAnswerer answerer({QStringLiteral("OK")});
        QTest::mouseClick(w.save, Qt::LeftButton);
        QCOMPARE(w.saveClicks, click);
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen[0].title, QStringLiteral("Chyba"));
        QCOMPARE(answerer.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(answerer.seen[0].text, QStringLiteral("Unable to write to /suite/QEL/UPD/qelupd.ini"));
        QCOMPARE(answerer.seen[0].buttons, QStringList{QStringLiteral("OK")});
        QVERIFY(w.window.isVisible());
    }
}

void TQelApplicationTest::exceptionOfAnyKindIsReported() {
    TFailingWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    TBoxAnswerer answerer({QStringLiteral("OK")});
    QTest::mouseClick(w.odd, Qt::LeftButton);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Chyba"));
    QCOMPARE(answerer.seen[0].text, QStringLiteral("Neočakávaná chyba programu."));
    QVERIFY(w.window.isVisible());
}

int main(int argc, char* argv[]) {
    TQelApplication app(argc, argv);
    TQelApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TQelApplication_test.moc"
