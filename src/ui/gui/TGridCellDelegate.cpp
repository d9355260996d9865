/*
 * Paints grid cells from what the model returns for each role. A cell without a button caption
 * goes through the stock delegate, with initStyleOption adjusting the text colour of selected
 * rows. For a cell with a caption, paint fills a style option itself and hands it to
 * pDrawCellButton, which draws background, face and caption in that order. No state is kept
 * between calls, so the look follows the model at each repaint.
 */
#include "ui/gui/TGridCellDelegate.h"

#include "ui/ActionButton.h"
#include "ui/gui/TableModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace qel {

namespace {

// The brush the grid paints this cell's background with, for its row and selection state.
QBrush fCellBackground(const QStyleOptionViewItem& cell) {
    const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (cell.state & QStyle::State_Active) ? QPalette::Active
                                                                             : QPalette::Inactive;
    // Selection wins over the model's own background brush; the palette's base colour is the last
    // resort.
    if (cell.state & QStyle::State_Selected) return cell.palette.brush(group, QPalette::Highlight);
    if (cell.backgroundBrush.style() != Qt::NoBrush) return cell.backgroundBrush;
    return cell.palette.brush(group, QPalette::Base);
}

} // namespace

void TGridCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // The style paints selected text in the highlighted-text colour, which would hide the row's
    // colour in the row the user stands on.
    const QVariant foreground = index.data(Qt::ForegroundRole);
    // A row without a colour gives an invalid variant, which does not convert, so the palette's
    // own highlighted-text colour stays.
    if (foreground.canConvert<QBrush>())
        option->palette.setBrush(QPalette::HighlightedText, qvariant_cast<QBrush>(foreground));
}

void TGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QVariant caption = index.data(TTableModel::kButtonCaptionRole);
    if (!caption.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    pDrawCellButton(*painter, cell, caption.toString(), index.data(TTableModel::kButtonBoldRole).toBool());
}

void pDrawCellButton(QPainter& painter, const QStyleOptionViewItem& cell, const QString& caption, bool bold) {
    painter.save();
    painter.fillRect(cell.rect, fCellBackground(cell));
    // A 100 by 20 cell at 0,0 gives a face of 98 by 18 at 1,1, so the caption is centred
    // horizontally between 1 and 99.
    const QRect face = cell.rect.adjusted(1, 1, -1, -1);

    QStyleOptionButton button;
    button.rect = face;
    button.palette = cell.palette;
    button.direction = cell.direction;
    button.fontMetrics = cell.fontMetrics;
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, cell.widget);

    QFont font = cell.font;
    if (bold) font.setBold(true);
    painter.setFont(font);
    painter.setPen(cell.palette.color(QPalette::WindowText));
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics(font);
    // Windows rectangles end before their right and bottom edges; QRect's right() is the last pixel.
    const int x = fCaptionStart(face.left(), face.left() + face.width(), metrics.horizontalAdvance(caption));
    const int y = fCaptionStart(face.top(), face.top() + face.height(), metrics.height());
    // Intersecting keeps the clip the view may already have set on the painter.
    painter.setClipRect(face, Qt::IntersectClip);
    // drawText takes the baseline, so the ascent is added to the top of the text line.
    painter.drawText(QPoint(x, y + metrics.ascent()), caption);
    painter.restore();
}

} // namespace qel
