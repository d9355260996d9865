#pragma once
// The horizontal header of a main grid. A column may head a group of the columns after it: while
// the group is expanded its head is hidden and the header, two rows high, draws the head's title
// across the group's columns above their own titles; a click on that title collapses the group to
// its head column alone, and a click on the head expands it again.
#include <QHeaderView>

#include <vector>

namespace qel {

class TGroupHeader final : public QHeaderView {
    Q_OBJECT
  public:
    explicit TGroupHeader(QWidget* parent = nullptr);

    // Makes the column at head the head of a group of the (at most) count columns after it. The
    // group's columns that are hidden now stay hidden when it expands.
    void pGroupSet(int head, int count, bool expanded);
    // Forgets every group (the columns keep their current visibility).
    void pGroupsClear();
    bool fIsGroupHead(int head) const;
    bool fExpanded(int head) const;
    void pExpandedSet(int head, bool expanded);

    // Height of one row of titles: the font's height and 10 pixels.
    int fRowHeight() const;
    QSize sizeHint() const override;

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    struct TGroup {
        int head = 0;
        std::vector<int> members;
        std::vector<bool> shown; // visibility of each member when the group is expanded
        bool expanded = true;
    };

    const TGroup* fGroupOf(int logicalIndex) const;     // the expanded group it is a visible member of
    const TGroup* fGroupHeaded(int logicalIndex) const; // the group it is the head of
    TGroup* fGroupHeaded(int logicalIndex);
    int fTitleRowsHeight() const;
    // The group's title band: across its visible members, in the header's coordinates.
    QRect fBandRect(const TGroup& group) const;
    void pTitleDraw(QPainter& painter, const QRect& rect, int head, bool expanded) const;
    void pHeightChanged();

    std::vector<TGroup> groups_;
};

} // namespace qel
