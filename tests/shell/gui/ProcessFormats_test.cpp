// The process's number formats stay fixed whatever locale the user runs with.
#include "shell/gui/ProcessFormats.h"

#include <QLocale>
#include <QtTest>

#include <clocale>
#include <locale>
#include <sstream>
#include <string>

namespace {

// A user's number format unlike the classic one in both respects: decimal comma, groups of three.
class TCommaGrouping : public std::numpunct<char> {
  protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return ' '; }
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

class TProcessFormatsTest : public QObject {
    Q_OBJECT
  private slots:
    void qtNumbersUseAPointAndNoGrouping() {
        QLocale grouped(QLocale::Slovak, QLocale::Slovakia);
        QLocale::setDefault(grouped);
        qel::pProcessFormatsFix();
        QCOMPARE(QLocale().toString(1234567.5, 'f', 1), QStringLiteral("1234567.5"));
        QCOMPARE(QLocale().toDouble(QStringLiteral("12.25")), 12.25);
    }

    void streamsUseTheClassicNumbers() {
        std::locale::global(std::locale(std::locale::classic(), new TCommaGrouping));
        qel::pProcessFormatsFix();
        std::ostringstream out;
        out << std::fixed;
        out.precision(1);
        out << 1234567.5;
        QCOMPARE(out.str(), std::string("1234567.5"));
    }

    // Numbers of the C library are the classic ones; the character classes follow the user's
    // locale, so that names outside ASCII stay readable.
    void cLibraryNumbersClassicCharactersTheUsers() {
        std::setlocale(LC_ALL, "C");
        std::setlocale(LC_NUMERIC, "C.UTF-8");
        qputenv("LC_ALL", "C.UTF-8");
        qel::pProcessFormatsFix();
        QCOMPARE(std::string(std::setlocale(LC_NUMERIC, nullptr)), std::string("C"));
        QCOMPARE(std::string(std::setlocale(LC_CTYPE, nullptr)), std::string("C.UTF-8"));
    }
};

QTEST_MAIN(TProcessFormatsTest)
#include "ProcessFormats_test.moc"
