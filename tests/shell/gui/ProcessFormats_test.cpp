// The process's number formats stay fixed whatever locale the user runs with.
#include "shell/gui/ProcessFormats.h"

#include <QLocale>
#include <QtTest>

class TProcessFormatsTest : public QObject {
    Q_OBJECT
  private slots:
    void numbersUseAPointAndNoGrouping() {
        QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
        QCOMPARE(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1\u00a0234,5"));
        qel::pProcessFormatsFix();
        QCOMPARE(QLocale().toString(1234567.5, 'f', 1), QStringLiteral("1234567.5"));
        QCOMPARE(QLocale().toDouble(QStringLiteral("12.25")), 12.25);
    }
};

QTEST_MAIN(TProcessFormatsTest)
#include "ProcessFormats_test.moc"
