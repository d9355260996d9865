/*
 * Keeps one label and one wanted width per panel, in two vectors with matching indices. The
 * setters change a label or a width, and pArrange turns the widths into positions after
 * construction, a width change or a resize. An index outside the panels throws std::out_of_range
 * through at().
 */
#include "ui/gui/TStatusPanels.h"

#include <QLabel>

#include <algorithm>
#include <numeric>

namespace qel {

namespace {

constexpr int kHeight = 22;
constexpr int kGap = 2;

} // namespace

TStatusPanels::TStatusPanels(int panelCount, QWidget* parent) : QWidget(parent) {
    for (int i = 0; i < panelCount; ++i) {
        auto* panel = new QLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panels_.push_back(panel);
        widths_.push_back(100);
    }
    setFixedHeight(kHeight);
    pArrange();
}

QLabel* TStatusPanels::fPanel(int index) const {
    return panels_.at(static_cast<size_t>(index));
}

QString TStatusPanels::fPanelText(int index) const {
    return fPanel(index)->text();
}

void TStatusPanels::pPanelTextSet(int index, const QString& text) {
    fPanel(index)->setText(text);
}

void TStatusPanels::pPanelWidthSet(int index, int width) {
    widths_.at(static_cast<size_t>(index)) = std::max(0, width);
    pArrange();
}

int TStatusPanels::fPanelWidth(int index) const {
    if (index == fPanelCount() - 1) return fPanel(index)->width();
    return widths_.at(static_cast<size_t>(index));
}

void TStatusPanels::pPanelAlignmentSet(int index, Qt::Alignment alignment) {
    fPanel(index)->setAlignment(alignment | Qt::AlignVCenter);
}

QSize TStatusPanels::sizeHint() const {
    // The last panel's stored width is left out and 100 pixels stand in for it. Without panels,
    // end() must not be stepped back.
    const int fixed = std::accumulate(widths_.begin(), widths_.end() - (widths_.empty() ? 0 : 1), 0);
    return {fixed + kGap * fPanelCount() + 100, kHeight};
}

QSize TStatusPanels::minimumSizeHint() const {
    return {0, kHeight};
}

void TStatusPanels::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    pArrange();
}

void TStatusPanels::pArrange() {
    int x = 0;
    for (int i = 0; i < fPanelCount(); ++i) {
        const bool last = i == fPanelCount() - 1;
        // In a bar 500 wide with a first panel of 400, the second starts at 402 and gets 98. If
        // the bar shrinks to 300, the first stays at 400 and the second gets 0.
        const int w = last ? std::max(0, width() - x) : widths_[static_cast<size_t>(i)];
        fPanel(i)->setGeometry(x, 0, w, height());
        x += w + kGap;
    }
}

} // namespace qel
