// Which addresses reach the desktop: handlers registered for the schemes stand in for the desktop's
// programs and record what they were given.
#include "platform/gui/DesktopShellOpener.h"

#include <QDesktopServices>
#include <QUrl>
#include <QtTest>

using namespace qel;

// A QObject with a slot, because QDesktopServices calls a handler by the slot's name through the
// meta-object.
class TUrlRecorder : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> opened;
  public slots:
    void open(const QUrl& url) { opened << url; }
};

class DesktopShellOpenerTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void webAndMailAddressesAreHandedOn_data();
    void webAndMailAddressesAreHandedOn();
    void otherAddressesAreRefused_data();
    void otherAddressesAreRefused();

  private:
    TUrlRecorder recorder_;
    // The refused schemes are registered as well, so an address that slips through is recorded
    // instead of starting a program on the desktop. "c" is there because QUrl reads the drive
    // letter of "C:\QEL\setup.exe" as a scheme.
    const QStringList schemes_{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                               QStringLiteral("file"), QStringLiteral("ftp"),   QStringLiteral("javascript"),
                               QStringLiteral("c")};
};

// Qt Test runs this before every data row, so the counts of recorded addresses start from zero
// each time.
void DesktopShellOpenerTest::init() {
    recorder_.opened.clear();
    for (const QString& scheme : schemes_)
        QDesktopServices::setUrlHandler(scheme, &recorder_, "open");
}

// The handlers point to a member of this object and are global to the process, so they are taken
// back after each row.
void DesktopShellOpenerTest::cleanup() {
    for (const QString& scheme : schemes_)
        QDesktopServices::unsetUrlHandler(scheme);
}

void DesktopShellOpenerTest::webAndMailAddressesAreHandedOn_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("handedOn");
    QTest::newRow("https") << QStringLiteral("https://www.qel.sk/upd/rob.htm")
                           << QStringLiteral("https://www.qel.sk/upd/rob.htm");
    QTest::newRow("http") << QStringLiteral("http://www.qel.sk/") << QStringLiteral("http://www.qel.sk/");
    QTest::newRow("scheme_in_capitals")
        << QStringLiteral("HTTPS://www.qel.sk/") << QStringLiteral("https://www.qel.sk/");
    // The expected form is fully encoded: the blank becomes %20, and each Slovak letter the bytes
    // of its UTF-8 form, so "ú" becomes %C3%BA.
    QTest::newRow("blank_and_slovak_letters_in_path")
        << QStringLiteral("https://www.qel.sk/upd/Mzdy a personalistika/účty.htm")
        << QStringLiteral("https://www.qel.sk/upd/Mzdy%20a%20personalistika/%C3%BA%C4%8Dty.htm");
    QTest::newRow("mailto") << QStringLiteral("mailto:podpora@qel.sk")
                            << QStringLiteral("mailto:podpora@qel.sk");
}

void DesktopShellOpenerTest::webAndMailAddressesAreHandedOn() {
    QFETCH(QString, target);
    QFETCH(QString, handedOn);
    QVERIFY(fShellOpen(target.toStdString()));
    // The handler is called directly, so the address is already recorded when the call returns and
    // no event loop has to run.
    QCOMPARE(recorder_.opened.size(), 1);
    QCOMPARE(recorder_.opened[0].toString(QUrl::FullyEncoded), handedOn);
    // The same through the replaceable interface.
    TDesktopShellOpener opener;
    // Inside this class the same name is a method; the count going from 1 to 2 shows that it hands
    // the address on exactly once too.
    QVERIFY(opener.fShellOpen(target.toStdString()));
    QCOMPARE(recorder_.opened.size(), 2);
}

void DesktopShellOpenerTest::otherAddressesAreRefused_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
    QTest::newRow("ftp") << QStringLiteral("ftp://ftp.qel.sk/");
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)");
    QTest::newRow("windows_path") << QStringLiteral("C:\\QEL\\setup.exe");
    QTest::newRow("local_path") << QStringLiteral("/usr/bin/xterm");
    QTest::newRow("no_scheme") << QStringLiteral("www.qel.sk/upd/");
    // The scheme alone is not enough: a web address without a host is refused as well.
    QTest::newRow("no_host") << QStringLiteral("https:///upd/");
    QTest::newRow("empty") << QString();
}

void DesktopShellOpenerTest::otherAddressesAreRefused() {
    QFETCH(QString, target);
    QVERIFY(!fShellOpen(target.toStdString()));
    // The returned false is not proof enough; the empty list shows that nothing was handed on
    // before the refusal.
    QVERIFY(recorder_.opened.isEmpty());
}

QTEST_MAIN(DesktopShellOpenerTest)
#include "DesktopShellOpener_test.moc"
