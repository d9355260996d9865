#include "ui/gui/TStatusPanels.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace qel {

TStatusPanels::TStatusPanels(int panelCount, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (int i = 0; i < panelCount; ++i) {
        auto* panel = new QLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panel->setMinimumWidth(0);
        const bool last = i == panelCount - 1;
        panel->setSizePolicy(last ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Preferred);
        if (!last) panel->setFixedWidth(100);
        row->addWidget(panel, last ? 1 : 0);
        panels_.push_back(panel);
    }
    setFixedHeight(22);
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
    if (index == fPanelCount() - 1) return;
    fPanel(index)->setFixedWidth(std::max(0, width));
}

int TStatusPanels::fPanelWidth(int index) const {
    QLabel* panel = fPanel(index);
    return index == fPanelCount() - 1 ? panel->width() : panel->maximumWidth();
}

void TStatusPanels::pPanelAlignmentSet(int index, Qt::Alignment alignment) {
    fPanel(index)->setAlignment(alignment | Qt::AlignVCenter);
}

} // namespace qel
