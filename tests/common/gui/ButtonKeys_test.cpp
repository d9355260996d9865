// Return and Enter press the focused button, in a dialog as in any window, and nothing else: a
// dialog makes no default button of its own, so Return typed in another control presses none.
#include "common/gui/ButtonKeys.h"
#include "support/gui/KeyTyping.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace qel;
using qel::test::pType;

class ButtonKeysTest : public QObject {
    Q_OBJECT
  private slots:
    void returnPressesTheFocusedButtonOnly();
};

void ButtonKeysTest::returnPressesTheFocusedButtonOnly() {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new QCheckBox(QStringLiteral("Rob - Zmluvy"), &dialog);
    auto* start = new QPushButton(QStringLiteral("Spustiť inštaláciu"), &dialog);
    auto* koniec = new QPushButton(QStringLiteral("&Koniec"), &dialog);
    for (QWidget* w :
         {static_cast<QWidget*>(box), static_cast<QWidget*>(start), static_cast<QWidget*>(koniec)})
        layout->addWidget(w);
    for (QPushButton* b : {start, koniec})
        pReturnPressesButton(*b);
    int starts = 0, ends = 0;
    QObject::connect(start, &QPushButton::clicked, [&] { ++starts; });
    QObject::connect(koniec, &QPushButton::clicked, [&] { ++ends; });
    box->setFocus();
    dialog.show();
    // The application's focus follows the window's activation.
    QTRY_COMPARE(QApplication::focusWidget(), box);
    pType(Qt::Key_Return);
    pType(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(starts + ends, 0);
    QVERIFY(!start->isDefault() && !koniec->isDefault());

    pType(Qt::Key_Tab);
    pType(Qt::Key_Return);
    QCOMPARE(starts, 1);
    pType(Qt::Key_Tab);
    pType(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(ends, 1);
    // With a modifier Return is some other key.
    pType(Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(starts + ends, 2);
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(ButtonKeysTest)
#include "ButtonKeys_test.moc"
