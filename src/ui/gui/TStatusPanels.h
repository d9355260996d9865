#pragma once
// A status bar made of panels of fixed width side by side, the last one taking the rest of the bar.
// QStatusBar has no panels of its own. The panels are placed by hand, not by a layout, so their
// widths never become a minimum size of the window: panels that do not fit are cut off at the edge.
#include <QWidget>

#include <vector>

class QLabel;

namespace qel {

class TStatusPanels final : public QWidget {
    Q_OBJECT
  public:
    explicit TStatusPanels(int panelCount, QWidget* parent = nullptr);

    int fPanelCount() const { return static_cast<int>(panels_.size()); }
    QLabel* fPanel(int index) const;
    QString fPanelText(int index) const;
    void pPanelTextSet(int index, const QString& text);
    // A negative width counts as 0. The last panel ignores its width and fills the bar.
    void pPanelWidthSet(int index, int width);
    // The width set for a fixed panel; what is left of the bar for the last one.
    int fPanelWidth(int index) const;
    void pPanelAlignmentSet(int index, Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void pArrange();

    std::vector<QLabel*> panels_;
    std::vector<int> widths_;
};

} // namespace qel
