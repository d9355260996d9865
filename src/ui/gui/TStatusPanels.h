#pragma once
// A status bar made of panels of fixed width, the last one taking the rest of the bar.
// QStatusBar has no panels of its own, so the row of labels is kept here.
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
    // The width set for a fixed panel; the laid-out width of the last one.
    int fPanelWidth(int index) const;
    void pPanelAlignmentSet(int index, Qt::Alignment alignment);

  private:
    std::vector<QLabel*> panels_;
};

} // namespace qel
