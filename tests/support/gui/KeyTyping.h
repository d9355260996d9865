#pragma once
// Keys as the keyboard gives them: to the open menu when there is one, else to whatever has the
// focus, so a test shows where the focus really is.
#include <QApplication>
#include <QtTest>

namespace qel::test {

inline void pType(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QVERIFY2(QApplication::activePopupWidget() || QApplication::focusWidget(), "nothing has the focus");
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
}

} // namespace qel::test
