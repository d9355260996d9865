#include "ui/gui/TGridPage.h"

#include "common/gui/PlainText.h"
#include "ui/gui/TGridCellDelegate.h"
#include "ui/gui/TGroupHeader.h"
#include "ui/gui/TStatusPanels.h"
#include "ui/gui/TableModel.h"

#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace qel {

namespace {

// Whole-row selection in sky blue that stays visible when the grid loses the focus.
void pGridLook(QTableView& grid) {
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab leave the list for the window's next control; the arrows move in it.
    grid.setTabKeyNavigation(false);
    // One line per row: a long instruction is cut off with an ellipsis; its tooltip shows it whole.
    grid.setWordWrap(false);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    // Columns that do not fit are reached by scrolling rather than cut off at the window's edge.
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid.verticalHeader()->hide();
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.verticalHeader()->setDefaultSectionSize(grid.fontMetrics().height() + 10);
    grid.horizontalHeader()->setHighlightSections(false);
    grid.horizontalHeader()->setMinimumHeight(grid.fontMetrics().height() + 10);
    QFont titleFont = grid.horizontalHeader()->font();
    titleFont.setBold(true);
    grid.horizontalHeader()->setFont(titleFont);
    QPalette palette = grid.palette();
    const QColor skyBlue(0xA6, 0xCA, 0xF0);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, skyBlue);
        palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
    }
    grid.setPalette(palette);
}

} // namespace

TGridPage::TGridPage(TTable& table, const QString& description, TLayout layout, QWidget* parent)
    : QWidget(parent), model_(new TTableModel(table, this)), grid_(new QTableView(this)),
      header_(new TGroupHeader(grid_)), statusBar_(new TStatusPanels(2, this)), layout_(std::move(layout)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(0);
    column->addWidget(grid_, 1);
    column->addWidget(statusBar_);

    grid_->setHorizontalHeader(header_);
    grid_->setItemDelegate(new TGridCellDelegate(grid_));
    pGridLook(*grid_);
    grid_->setModel(model_);
    // A cell's tip is its value from the catalogue: shown as it is, never read as markup.
    pPlainToolTips(*grid_->viewport(),
                   [this](const QPoint& at) { return grid_->indexAt(at).data(Qt::ToolTipRole).toString(); });
    model_->pSelectionBind(grid_->selectionModel());
    connect(grid_, &QTableView::clicked, this, &TGridPage::pCellClicked);
    grid_->installEventFilter(this);

    QFont barFont = statusBar_->font();
    barFont.setBold(true);
    barFont.setItalic(true);
    statusBar_->setFont(barFont);
    statusBar_->pPanelTextSet(0, description);
    statusBar_->pPanelAlignmentSet(1, Qt::AlignHCenter);
}

void TGridPage::pDetach() {
    header_->pGroupsClear();
    model_->pDetach();
}

void TGridPage::pTableOpened() {
    header_->pGroupsClear();
    model_->pReset();
    if (layout_) layout_(*grid_, *model_);
    model_->pCursorFollow();
}

void TGridPage::pCounterSet(const QString& counter) {
    statusBar_->pPanelTextSet(1, counter);
    model_->pCursorFollow();
}

void TGridPage::pStatusBarSet() {
    statusBar_->pPanelWidthSet(0, statusBar_->width() - 100);
}

void TGridPage::pCellClicked(const QModelIndex& index) {
    // The press made the row current already; this only makes sure of it.
    if (grid_->currentIndex().row() != index.row()) grid_->setCurrentIndex(index);
    emit cellClicked(index.column());
}

bool TGridPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
            emit rowKeyActivated();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qel
