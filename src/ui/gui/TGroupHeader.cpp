/*
 * Draws and drives a header whose columns can be folded into one. Groups are kept as logical
 * column indices in groups_, and pExpandedSet turns a group's state into hidden and shown
 * sections, so that either the head or its members are visible. Painting and mouse presses both
 * ask fGroupOf and fGroupHeaded which role a section plays at that moment. The columns must exist
 * and have their visibility set before pGroupSet is called, because it reads both; the groups must
 * be cleared before the columns are replaced.
 */
#include "ui/gui/TGroupHeader.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>

namespace qel {

namespace {

constexpr int kArrowSize = 9;
constexpr int kArrowMargin = 4;

} // namespace

TGroupHeader::TGroupHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

// Members are clipped to the existing columns: head 2 with count 4 in a header of 5 columns gets
// members 3 and 4. A head out of range, or one that already heads a group, is ignored.
void TGroupHeader::pGroupSet(int head, int count, bool expanded) {
    if (head < 0 || head >= this->count() || fGroupHeaded(head)) return;
    TGroup group;
    group.head = head;
    for (int member = head + 1; member <= head + count && member < this->count(); ++member) {
        group.members.push_back(member);
        // Taken before the group is laid out: once it has been collapsed, a column hidden by the
        // layout could not be told from one hidden by the group.
        group.shown.push_back(!isSectionHidden(member));
    }
    group.expanded = !expanded; // so that pExpandedSet lays it out
    groups_.push_back(std::move(group));
    pExpandedSet(head, expanded);
    pHeightChanged();
}

// Groups refer to columns by index, so TGridPage calls this before the model drops or replaces its
// columns.
void TGroupHeader::pGroupsClear() {
    if (groups_.empty()) return;
    groups_.clear();
    pHeightChanged();
}

bool TGroupHeader::fIsGroupHead(int head) const {
    return fGroupHeaded(head) != nullptr;
}

bool TGroupHeader::fExpanded(int head) const {
    const TGroup* group = fGroupHeaded(head);
    return group && group->expanded;
}

void TGroupHeader::pExpandedSet(int head, bool expanded) {
    TGroup* group = fGroupHeaded(head);
    if (!group || group->expanded == expanded) return;
    group->expanded = expanded;
    // A member shows only if the group is open and the column was visible when the group was made;
    // the head takes the opposite state of the group.
    for (std::size_t i = 0; i < group->members.size(); ++i)
        setSectionHidden(group->members[i], !expanded || !group->shown[i]);
    setSectionHidden(head, expanded);
    if (!expanded) {
        // The collapsed head shows the group's title: wide enough for all of it.
        QFontMetrics metrics(font());
        const QString title = model() ? model()->headerData(head, Qt::Horizontal).toString() : QString();
        // The title is centred, so the expander's 9 pixels and its two margins of 4 are reserved
        // on both sides: a title 60 pixels wide needs 60 + 2 * 17 = 94. A wider section keeps its
        // width.
        const int needed = metrics.horizontalAdvance(title) + 2 * (kArrowSize + 2 * kArrowMargin);
        resizeSection(head, std::max(sectionSize(head), needed));
    }
    viewport()->update();
}

int TGroupHeader::fRowHeight() const {
    return fontMetrics().height() + 10;
}

int TGroupHeader::fTitleRowsHeight() const {
    return groups_.empty() ? 0 : height() / 2;
}

QSize TGroupHeader::sizeHint() const {
    QSize hint = QHeaderView::sizeHint();
    // Two rows are reserved as soon as a group exists, open or collapsed, so toggling does not
    // change the height. With a font height of 16 that is 52 pixels rather than 26.
    hint.setHeight(std::max(hint.height(), fRowHeight() * (groups_.empty() ? 1 : 2)));
    return hint;
}

void TGroupHeader::pHeightChanged() {
    updateGeometry();
    // The view places its header from the header's size hint when it lays out its geometries.
    if (auto* view = qobject_cast<QAbstractItemView*>(parentWidget()))
        QMetaObject::invokeMethod(view, "updateGeometries");
    viewport()->update();
}

const TGroupHeader::TGroup* TGroupHeader::fGroupOf(int logicalIndex) const {
    for (const TGroup& group : groups_) {
        // A collapsed group has no title band, so its members are not reported.
        if (!group.expanded) continue;
        for (std::size_t i = 0; i < group.members.size(); ++i)
            if (group.members[i] == logicalIndex && group.shown[i]) return &group;
    }
    return nullptr;
}

const TGroupHeader::TGroup* TGroupHeader::fGroupHeaded(int logicalIndex) const {
    for (const TGroup& group : groups_)
        if (group.head == logicalIndex) return &group;
    return nullptr;
}

TGroupHeader::TGroup* TGroupHeader::fGroupHeaded(int logicalIndex) {
    for (TGroup& group : groups_)
        if (group.head == logicalIndex) return &group;
    return nullptr;
}

QRect TGroupHeader::fBandRect(const TGroup& group) const {
    int left = 0;
    int right = -1;
    bool any = false;
    for (std::size_t i = 0; i < group.members.size(); ++i) {
        const int member = group.members[i];
        if (isSectionHidden(member)) continue;
        const int start = sectionViewportPosition(member);
        // The end is exclusive: members at 100 and 150, each 50 wide, give a band from 100 with
        // width 100.
        const int end = start + sectionSize(member);
        left = any ? std::min(left, start) : start;
        right = any ? std::max(right, end) : end;
        any = true;
    }
    return any ? QRect(left, 0, right - left, fTitleRowsHeight()) : QRect();
}

void TGroupHeader::pTitleDraw(QPainter& painter, const QRect& rect, int head, bool expanded) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = head;
    option.position = QStyleOptionHeader::Middle;
    option.textAlignment = Qt::AlignCenter;
    option.text = model() ? model()->headerData(head, Qt::Horizontal).toString() : QString();
    option.state |= QStyle::State_Raised;
    if (isEnabled()) option.state |= QStyle::State_Enabled;
    // Section and label one by one: the whole CE_Header replaces the painter's clip with the band,
    // which would let each column repaint the others' slices, the expander included.
    painter.save();
    style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
    QStyleOptionHeader label = option;
    label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
    if (label.rect.isValid()) style()->drawControl(QStyle::CE_HeaderLabel, &label, &painter, this);
    painter.restore();

    // The expander: a small triangle pointing down while the group is open, right while collapsed.
    const QRectF box(rect.left() + kArrowMargin, rect.center().y() - kArrowSize / 2.0, kArrowSize,
                     kArrowSize);
    QPolygonF arrow;
    if (expanded)
        arrow << box.topLeft() + QPointF(0, 2) << box.topRight() + QPointF(0, 2)
              << QPointF(box.center().x(), box.bottom() - 1);
    else
        arrow << box.topLeft() + QPointF(2, 0) << box.bottomLeft() + QPointF(2, 0)
              << QPointF(box.right() - 1, box.center().y());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::ButtonText));
    painter.drawPolygon(arrow);
    painter.restore();
}

// A visible member of an open group is split into its own title below and its slice of the group's
// band above. The band's full rectangle is passed for each slice, and the clip keeps only the part
// over this column.
void TGroupHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (const TGroup* group = fGroupOf(logicalIndex)) {
        const int band = fTitleRowsHeight();
        painter->save();
        QHeaderView::paintSection(painter, rect.adjusted(0, band, 0, 0), logicalIndex);
        painter->restore();
        // Each column paints its own slice of the band, so the title runs across the group.
        painter->save();
        painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), band));
        pTitleDraw(*painter, fBandRect(*group), group->head, true);
        painter->restore();
        return;
    }
    // The head of an open group is hidden and so not painted; a head that gets here is collapsed,
    // hence the fixed false.
    if (fGroupHeaded(logicalIndex)) {
        pTitleDraw(*painter, rect, logicalIndex, false);
        return;
    }
    QHeaderView::paintSection(painter, rect, logicalIndex);
}

void TGroupHeader::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int logicalIndex = logicalIndexAt(at);
    if (event->button() == Qt::LeftButton && logicalIndex >= 0) {
        // Only the upper half of a member belongs to the group title. Presses below it fall
        // through to the base class, which keeps its normal handling of sections.
        if (const TGroup* group = fGroupOf(logicalIndex); group && at.y() < fTitleRowsHeight()) {
            pExpandedSet(group->head, false);
            return;
        }
        if (const TGroup* group = fGroupHeaded(logicalIndex)) {
            pExpandedSet(group->head, true);
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

} // namespace qel
