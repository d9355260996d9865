#include "common/gui/PlainText.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace qel {

namespace {

// Shows the tips of the widget it filters, as plain text; lives as the widget's child.
class TPlainToolTipFilter final : public QObject {
  public:
    TPlainToolTipFilter(QWidget& widget, std::function<QString(const QPoint&)> tipAt)
        : QObject(&widget), widget_(widget), tipAt_(std::move(tipAt)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &widget_ || event->type() != QEvent::ToolTip) return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = tipAt_ ? tipAt_(help->pos()) : widget_.toolTip();
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), fPlainToolTip(tip), &widget_);
        }
        return true;
    }

  private:
    QWidget& widget_;
    std::function<QString(const QPoint&)> tipAt_;
};

} // namespace

QString fShownText(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    qsizetype end = std::min<qsizetype>(shown.size(), kShownTextMax);
    // The line limit cuts at the break that would begin one line too many.
    for (qsizetype at = 0, lines = 1; at < end; ++at) {
        if (shown[at] != QLatin1Char('\n')) continue;
        if (++lines > kShownLinesMax) {
            end = at;
            break;
        }
    }
    if (end == shown.size()) return shown;
    // A character outside the basic plane is never split in half.
    if (end > 0 && shown[end - 1].isHighSurrogate()) --end;
    return shown.left(end) + QStringLiteral(" …");
}

QString fShownText(const std::string& utf8) {
    return fShownText(QString::fromStdString(utf8));
}

void pPlainTextSet(QLabel& label, const QString& text) {
    label.setTextFormat(Qt::PlainText);
    label.setText(fShownText(text));
}

void pPlainTextSet(QMessageBox& box, const QString& text) {
    box.setTextFormat(Qt::PlainText);
    box.setText(fShownText(text));
}

QString fPlainToolTip(const QString& text) {
    // Escaped inside a paragraph that keeps blanks and line breaks yet wraps a long line.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + fShownText(text).toHtmlEscaped() +
           QStringLiteral("</p>");
}

void pPlainToolTips(QWidget& widget, std::function<QString(const QPoint&)> tipAt) {
    widget.installEventFilter(new TPlainToolTipFilter(widget, std::move(tipAt)));
}

} // namespace qel
