// The action button painted into a cell: the cell's background around a push-button face, and a
// caption in the window-text colour whose weight follows the bold flag.
#include "ui/gui/TGridCellDelegate.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QtTest>

using namespace qel;

namespace {

const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

// Paints the button into a 120 x 30 cell of a selected row and returns the image.
QImage fPainted(const QString& caption, bool bold) {
    QTableView widget;
    QStyleOptionViewItem cell;
    cell.initFrom(&widget);
    cell.rect = QRect(0, 0, 120, 30);
    cell.state |= QStyle::State_Selected | QStyle::State_Active | QStyle::State_Enabled;
    cell.palette.setColor(QPalette::Active, QPalette::Highlight, kSkyBlue);
    cell.palette.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
    cell.widget = &widget;
    QImage image(cell.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    pDrawCellButton(painter, cell, caption, bold);
    painter.end();
    return image;
}

// Pixels of the caption: near the window-text colour.
int fInk(const QImage& image) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 80) ++ink;
    return ink;
}

// Leftmost and rightmost columns holding ink.
std::pair<int, int> fInkSpan(const QImage& image) {
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 80) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

} // namespace

class TGridCellDelegateTest : public QObject {
    Q_OBJECT
  private slots:
    void buttonFillsTheCellAndCentresItsCaption();
    void boldFlagMakesTheCaptionBold();
};

void TGridCellDelegateTest::buttonFillsTheCellAndCentresItsCaption() {
    const QImage image = fPainted(QStringLiteral("Inštalovať"), true);
    // The cell's own background at its edge, the button's face inside it: nothing left unpainted.
    QCOMPARE(QColor(image.pixel(0, 0)), kSkyBlue);
    QCOMPARE(QColor(image.pixel(119, 29)), kSkyBlue);
    QVERIFY(QColor(image.pixel(6, 15)) != kSkyBlue);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QVERIFY(QColor(image.pixel(x, y)) != QColor(Qt::magenta));
    // The caption stands in the middle: its ink is about as far from either side.
    const auto [left, right] = fInkSpan(image);
    QVERIFY(right > left);
    QVERIFY2(std::abs(left - (119 - right)) <= 3, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
}

void TGridCellDelegateTest::boldFlagMakesTheCaptionBold() {
    const int bold = fInk(fPainted(QStringLiteral("Preinštalovať"), true));
    const int normal = fInk(fPainted(QStringLiteral("Preinštalovať"), false));
    QVERIFY(normal > 0);
    QVERIFY2(bold > normal, qPrintable(QStringLiteral("%1 %2").arg(bold).arg(normal)));
}

QTEST_MAIN(TGridCellDelegateTest)
#include "TGridCellDelegate_test.moc"
