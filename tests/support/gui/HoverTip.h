#pragma once
// The tool tip a person sees when the mouse rests on a widget, as characters.
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace qel::test {

// What a QLabel in its automatic text format (as QToolTip's is) shows of text, as characters.
inline QString fAsShown(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// The tip shown when the mouse rests at point of widget (its middle by default); empty when none
// shows. The event goes the way Qt sends it: to the widget, then to its parents while unhandled.
// The tip is painted, so whatever it would load is loaded by then.
inline QString fHoverTip(QWidget& widget, QPoint point = QPoint(-1, -1)) {
    const QPoint at = point == QPoint(-1, -1) ? widget.rect().center() : point;
    // A tip still on view from before goes first (Qt hides a tip after a short delay).
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
        return QStringLiteral("<an old tip stays>");
    QHelpEvent hover(QEvent::ToolTip, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &hover);
    if (!QToolTip::isVisible()) return {};
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel")) (void)top->grab();
    return fAsShown(QToolTip::text());
}

} // namespace qel::test
