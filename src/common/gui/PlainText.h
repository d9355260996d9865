#pragma once
// Texts from outside (a server's answer or header, a catalogue value, a file name, an error text)
// wherever a person sees them. Qt guesses rich text for labels, message boxes and tool tips that
// merely look like markup, and then lays out nested tables recursively and loads the images a tag
// names, local files included; these helpers show such a text literally and cut it to a readable size.
#include <QString>

#include <functional>
#include <string>

class QLabel;
class QMessageBox;
class QPoint;
class QWidget;

namespace qel {

// The most of one outside text that is shown: characters, and lines.
inline constexpr int kShownTextMax = 500;
inline constexpr int kShownLinesMax = 20;

// text as it is shown: "\r\n" and a lone "\r" are line breaks (the system's texts break lines with
// "\r"); cut after kShownTextMax characters or kShownLinesMax lines, a cut text ending with " …".
QString fShownText(const QString& text);
QString fShownText(const std::string& utf8);

// The label or box shows fShownText(text) as plain text.
void pPlainTextSet(QLabel& label, const QString& text);
void pPlainTextSet(QMessageBox& box, const QString& text);

// QToolTip has no text format: it guesses. A tip in markup that shows fShownText(text) literally.
QString fPlainToolTip(const QString& text);

// The widget's tool tips are shown as plain text. tipAt gives the tip for a point of the widget
// (an item view's cell, a character of a document); without it the widget's toolTip() is the tip.
// The widget keeps its toolTip() as it was set.
void pPlainToolTips(QWidget& widget, std::function<QString(const QPoint&)> tipAt = {});

} // namespace qel
