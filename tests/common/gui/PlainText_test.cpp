// Texts from outside in labels, message boxes and tool tips: markup that Qt would render (nested
// tables that crash its layout, images read from a device or a FIFO) is shown as the characters it
// is made of, and a long text is cut to a readable size.
#include "common/gui/MessageDlg.h"
#include "common/gui/PlainText.h"
#include "support/FifoWatch.h"
#include "support/TempDir.h"
#include "support/gui/HoverTip.h"

#include <QLabel>
#include <QtTest>

#include <memory>

using namespace qel;
using qel::test::fHoverTip;

namespace {

// QString::repeated for a piece of text; zero times gives an empty string.
QString fRepeated(const QString& piece, int times) {
    QString all;
    for (int i = 0; i < times; ++i)
        all += piece;
    return all;
}

} // namespace

// The first pair of slots checks the text fShownText makes; the second checks that label, message
// box and tool tip all show that same text without rendering it.
class PlainTextTest : public QObject {
    Q_OBJECT
  private slots:
    void shownText_data();
    void shownText();
    void markupShowsAsWritten_data();
    void markupShowsAsWritten();
    void tipOfAPointAndNoTip();
};

void PlainTextTest::shownText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("carriage returns break lines")
        << QStringLiteral("Chyba\r\rdetail\r\nkoniec") << QStringLiteral("Chyba\n\ndetail\nkoniec");
    // Exactly kShownTextMax characters pass unchanged, without the mark of a cut.
    const QString full = fRepeated(QStringLiteral("x"), kShownTextMax);
    QTest::newRow("at the limit") << full << full;
    // The mark " …" is added after the cut and not counted, so the result is two characters longer
    // than the limit.
    QTest::newRow("one character more") << full + QStringLiteral("y") << full + QStringLiteral(" …");
    // Each piece ends its line, so the extra word starts line kShownLinesMax + 1. The cut also
    // drops the line break before it, hence chopped(1).
    const QString lines = fRepeated(QStringLiteral("riadok\n"), kShownLinesMax);
    QTest::newRow("one line too many")
        << lines + QStringLiteral("navyše") << lines.chopped(1) + QStringLiteral(" …");
    // The emoji takes two QChars, at positions kShownTextMax - 1 and kShownTextMax. A plain cut at
    // the limit would keep half of it, so the whole pair goes.
    QTest::newRow("surrogate pair at the cut")
        << fRepeated(QStringLiteral("x"), kShownTextMax - 1) + QStringLiteral("\U0001F600z")
        << fRepeated(QStringLiteral("x"), kShownTextMax - 1) + QStringLiteral(" …");
}

void PlainTextTest::shownText() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(fShownText(text), shown);
    // The overload for std::string reads UTF-8 and must give the same result.
    QCOMPARE(fShownText(text.toStdString()), shown);
}

void PlainTextTest::markupShowsAsWritten_data() {
    QTest::addColumn<QString>("text"); // %1 stands for a FIFO
    // Deep nesting tries the layout, while the rows below try the loading of images.
    QTest::newRow("nested tables") << QStringLiteral("Uloženie: 2026-12-16 09:00:00 ") +
                                          fRepeated(QStringLiteral("<table><tr><td>"), 3000) +
                                          QStringLiteral("x");
    QTest::newRow("image of a device") << QStringLiteral("Uloženie: <img src=\"file:///dev/zero\">");
    QTest::newRow("image of a FIFO") << QStringLiteral("<img src=\"file://%1\"><img src=%1>");
    QTest::newRow("header value") << QStringLiteral("Kritická chyba pri sťahovaní!\r\rX-Content-Length: "
                                                    "<img src=/dev/zero> & <b>tučné</b>");
}

void PlainTextTest::markupShowsAsWritten() {
    QFETCH(QString, text);
    test::TTempDir dir;
    // Watches whether anything opens the FIFO while the text is on display.
    test::TFifoWatch fifo(dir.folder() + "fifo.png");
    text.replace(QStringLiteral("%1"), QString::fromStdString(fifo.fPath()));
    const QString shown = fShownText(text);
    // Only the beginning is compared, because a long text may be cut at its end.
    QVERIFY(shown.startsWith(text.left(20).replace(QLatin1Char('\r'), QLatin1Char('\n'))));

    QLabel label;
    // The grab that follows paints the label at once, so markup would be laid out and its images
    // loaded here, within the test.
    pPlainTextSet(label, text);
    QCOMPARE(label.textFormat(), Qt::PlainText);
    QCOMPARE(label.text(), shown);
    (void)label.grab();

    std::unique_ptr<QMessageBox> box(
        fMessageBoxCreate(text.toStdString(), TMsgKind::Error, {TMsgButton::Ok}));
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->text(), shown);
    (void)box->grab();

    QWidget hinted;
    hinted.resize(200, 30);
    // The raw text is set first; pPlainToolTips only changes what a hover shows.
    hinted.setToolTip(text);
    pPlainToolTips(hinted);
    hinted.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hinted));
    QCOMPARE(fHoverTip(hinted), shown);
    // The widget keeps its tip as it was set.
    QCOMPARE(hinted.toolTip(), text);

    // Checked last, after the label, the box and the tip have all been drawn.
    QVERIFY2(!fifo.fOpened(), "nothing the text names is read");
}

void PlainTextTest::tipOfAPointAndNoTip() {
    QWidget cells;
    cells.resize(200, 30);
    QString tip = QStringLiteral("<img src=/dev/zero>");
    // The tip is asked for by position at the time of the hover, so a view can give each cell its
    // own. The lambda holds tip by reference, which lets the change below take effect without a
    // new call.
    pPlainToolTips(cells, [&](const QPoint& at) { return at.x() < 1000 ? tip : QString(); });
    cells.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cells));
    QCOMPARE(fHoverTip(cells), tip);
    // An empty answer means that no tip is shown, not an empty one.
    tip.clear();
    QCOMPARE(fHoverTip(cells), QString());
}

QTEST_MAIN(PlainTextTest)
#include "PlainText_test.moc"
