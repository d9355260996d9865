// Centred message boxes: captions, icons and button labels of each kind, line breaks, the centring
// rule with its truncating halving, and real boxes of the program's port answered by a click.
#include "common/gui/MessageDlg.h"
#include "support/gui/FirstShown.h"

#include <QAbstractButton>
#include <QScreen>
#include <QtTest>

using namespace qel;

namespace {

// The first box shown while it lives, as it stood, answered with the button of that label; a box
// without it is closed unanswered rather than left to hang the test.
struct TBoxClicker {
    // Has to be created before the call that shows the box, since that call returns only after the
    // box is answered. The handler records the box first and then ends it.
    explicit TBoxClicker(const QString& label)
        : first([this, label](QMessageBox& box) {
              title = box.windowTitle();
              text = box.text();
              // Taken while the box is still open, before the click closes it.
              position = box.pos();
              size = box.size();
              QAbstractButton* chosen = nullptr;
              for (QAbstractButton* b : box.buttons()) {
                  buttons << b->text();
                  // Labels are compared with their ampersand, so "&Nie" matches and "Nie" does
                  // not.
                  if (b->text() == label) chosen = b;
              }
              if (chosen)
                  chosen->click();
              else
                  box.reject();
          }) {}
    // Exactly one box: false when none was shown and also when a second one followed.
    bool fSeen() const { return first.opened == 1; }

    QString title, text;
    QStringList buttons; // in the order the box shows them
    QPoint position;
    QSize size;
    // Declared last, so the fields its handler fills are constructed before it and destroyed after
    // it.
    qel::test::TFirstShown<QMessageBox> first;
};

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data adds, and QFETCH
// reads the row's columns by name.
class TMessageDlgTest : public QObject {
    Q_OBJECT
  private slots:
    void centring_data();
    void centring();
    void kindsAndLabels_data();
    void kindsAndLabels();
    void carriageReturnBreaksTheLine();
    void clickedButtonIsTheAnswer_data();
    void clickedButtonIsTheAnswer();
    void boxStandsCentredOverTheWidget();
    void portCentresOnTheScreen();
};

void TMessageDlgTest::centring_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QPoint>("topLeft");
    // 100 + (400 - 200) / 2 = 200 across and 50 + (300 - 100) / 2 = 150 down.
    QTest::newRow("smaller box") << QRect(100, 50, 400, 300) << QSize(200, 100) << QPoint(200, 150);
    // 401 - 200 and 301 - 100 are both 201, and half of that is 100.
    QTest::newRow("odd difference rounds down")
        << QRect(0, 0, 401, 301) << QSize(200, 100) << QPoint(100, 100);
    // (200 - 301) / 2 is -50 when truncated toward zero, -51 when floored.
    QTest::newRow("wider box sticks out on both sides")
        << QRect(100, 100, 200, 100) << QSize(301, 151) << QPoint(50, 75);
    // A screen to the left of the main one has negative coordinates: -300 + (100 - 50) / 2 = -275
    // and -10 + (20 - 10) / 2 = -5.
    QTest::newRow("area left of the origin")
        << QRect(-300, -10, 100, 20) << QSize(50, 10) << QPoint(-275, -5);
}

void TMessageDlgTest::centring() {
    QFETCH(QRect, area);
    QFETCH(QSize, box);
    QFETCH(QPoint, topLeft);
    QCOMPARE(fCenteredTopLeft(area, box), topLeft);
}

void TMessageDlgTest::kindsAndLabels_data() {
    // The enums travel as int, which QTest stores and prints without a metatype of their own.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::newRow("warning") << int(TMsgKind::Warning) << QStringLiteral("Upozornenie")
                             << int(QMessageBox::Warning);
    QTest::newRow("error") << int(TMsgKind::Error) << QStringLiteral("Chyba") << int(QMessageBox::Critical);
    QTest::newRow("information") << int(TMsgKind::Information) << QStringLiteral("Informácia")
                                 << int(QMessageBox::Information);
    QTest::newRow("confirmation") << int(TMsgKind::Confirmation) << QStringLiteral("Potvrdenie")
                                  << int(QMessageBox::Question);
}

void TMessageDlgTest::kindsAndLabels() {
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    // The caller owns the box that fMessageBoxCreate returns. It is never shown here, only
    // inspected.
    std::unique_ptr<QMessageBox> box(fMessageBoxCreate(
        "Text", static_cast<TMsgKind>(kind),
        {TMsgButton::Yes, TMsgButton::No, TMsgButton::Ok, TMsgButton::Cancel, TMsgButton::Abort}));
    QCOMPARE(box->windowTitle(), caption);
    QCOMPARE(int(box->icon()), icon);
    QStringList labels;
    for (QAbstractButton* b : box->buttons())
        labels << b->text();
    // QMessageBox arranges its buttons by role and platform style, so both lists are sorted and
    // only the set of labels counts. Cancel is the one labelled "Koniec".
    labels.sort();
    QStringList expected{QStringLiteral("&Áno"), QStringLiteral("&Nie"), QStringLiteral("OK"),
                         QStringLiteral("Koniec"), QStringLiteral("&Prerušiť")};
    expected.sort();
    QCOMPARE(labels, expected);
}

void TMessageDlgTest::carriageReturnBreaksTheLine() {
    // Two lone carriage returns give two line breaks, while the pair \r\n gives one and not two.
    // The tags stay in the text as they are.
    std::unique_ptr<QMessageBox> box(
        fMessageBoxCreate("POZOR ! Chyba!\r\r<b>x</b>\r\ny", TMsgKind::Error, {TMsgButton::Ok}));
    QCOMPARE(box->text(), QStringLiteral("POZOR ! Chyba!\n\n<b>x</b>\ny"));
    // Texts carry file names and error texts: never read as markup.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->buttons().size(), 1);
}

void TMessageDlgTest::clickedButtonIsTheAnswer_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << QStringLiteral("&Áno") << int(TMsgButton::Yes);
    QTest::newRow("no") << QStringLiteral("&Nie") << int(TMsgButton::No);
    QTest::newRow("abort") << QStringLiteral("&Prerušiť") << int(TMsgButton::Abort);
}

// The full way round: the clicker finds the button by its label, and the call must return the
// TMsgButton that belongs to it, not an index or a Qt value.
void TMessageDlgTest::clickedButtonIsTheAnswer() {
    QFETCH(QString, label);
    QFETCH(int, answer);
    TBoxClicker answerer(label);
    // Without a widget to stand over, the box must still open and be answered.
    const TMsgButton pressed = fMessageDlgCenter(nullptr, "Pokračovať?", TMsgKind::Confirmation,
                                                 {TMsgButton::Yes, TMsgButton::No, TMsgButton::Abort});
    QCOMPARE(int(pressed), answer);
    QVERIFY(answerer.fSeen());
    QCOMPARE(answerer.text, QStringLiteral("Pokračovať?"));
}

void TMessageDlgTest::boxStandsCentredOverTheWidget() {
    QWidget over;
    over.setGeometry(120, 80, 180, 90); // narrower than the box
    over.show();
    // The window system may place the window late, so its position is only relied on once it is
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&over));
    TBoxClicker answerer(QStringLiteral("OK"));
    // The maker gets the widget and returns a port bound to it; fShow comes back after the clicker
    // has pressed OK.
    fQtMessagesMaker()(&over)->fShow(TMsgKind::Information, "Dlhší text, ktorý je širší ako okno pod ním.",
                                     {TMsgButton::Ok});
    QVERIFY(answerer.fSeen());
    // Makes sure the case is the intended one: only a box wider than the widget gives a negative
    // difference to halve.
    QVERIFY(answerer.size.width() > over.width());
    QCOMPARE(answerer.position, fCenteredTopLeft(fCentringArea(&over), answerer.size));
    // Guards against a box that is pushed back to the widget's left edge: it must begin to the
    // left of it.
    QVERIFY(answerer.position.x() < over.mapToGlobal(QPoint(0, 0)).x());
}

void TMessageDlgTest::portCentresOnTheScreen() {
    TBoxClicker answerer(QStringLiteral("OK"));
    // With no widget the port centres on the screen, and pError alone decides the kind and the
    // single OK button.
    fQtMessagesMaker()(nullptr)->pError("Chyba pri čítaní");
    QVERIFY(answerer.fSeen());
    QCOMPARE(answerer.title, QStringLiteral("Chyba"));
    QCOMPARE(answerer.buttons, QStringList{QStringLiteral("OK")});
    // The whole geometry of the primary screen counts, not the part left free by panels.
    QCOMPARE(answerer.position,
             fCenteredTopLeft(QGuiApplication::primaryScreen()->geometry(), answerer.size));
}

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TMessageDlgTest)
#include "MessageDlg_test.moc"
