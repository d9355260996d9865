#pragma once
// Paints the cells of a main grid: the row's text colour holds in the selected row too, and a cell
// for which the model names an action button shows a push button with that caption.
#include <QStyledItemDelegate>

namespace qel {

class TGridCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Paints an action button over a cell: the cell's background, the style's push-button face 1 pixel
// inside the cell, and the caption in the window-text colour, bold when asked, centred by
// fCaptionStart and clipped to the face.
void pDrawCellButton(QPainter& painter, const QStyleOptionViewItem& cell, const QString& caption, bool bold);

} // namespace qel
