#include "common/gui/MessageDlg.h"

#include "common/gui/PlainText.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>

namespace qel {

namespace {

struct TButtonLabel {
    TMsgButton button;
    QMessageBox::StandardButton standard;
    const char* label;
};

// In the order the boxes show them.
const TButtonLabel kButtons[] = {
    {TMsgButton::Yes, QMessageBox::Yes, "&Áno"},
    {TMsgButton::No, QMessageBox::No, "&Nie"},
    {TMsgButton::Ok, QMessageBox::Ok, "OK"},
    {TMsgButton::Cancel, QMessageBox::Cancel, "Koniec"},
    {TMsgButton::Abort, QMessageBox::Abort, "&Prerušiť"},
};

QMessageBox::Icon fKindIcon(TMsgKind kind) {
    switch (kind) {
    case TMsgKind::Warning:
        return QMessageBox::Warning;
    case TMsgKind::Error:
        return QMessageBox::Critical;
    case TMsgKind::Information:
        return QMessageBox::Information;
    case TMsgKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QPoint fCenteredTopLeft(const QRect& area, const QSize& box) {
    // C++ integer division truncates toward zero, as the rule wants for a box wider than the area.
    return {area.x() + (area.width() - box.width()) / 2, area.y() + (area.height() - box.height()) / 2};
}

QRect fCentringArea(const QWidget* over) {
    if (over) return {over->mapToGlobal(QPoint(0, 0)), over->size()};
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

void TMessageBox::showEvent(QShowEvent* event) {
    // QMessageBox fixes its size while it is being shown; only then can it be centred.
    QMessageBox::showEvent(event);
    move(fCenteredTopLeft(fCentringArea(over_), size()));
}

TMessageBox* fMessageBoxCreate(const std::string& text, TMsgKind kind, TMsgButtons buttons, QWidget* parent) {
    auto* box = new TMessageBox(parent);
    box->setIcon(fKindIcon(kind));
    box->setWindowTitle(QString::fromUtf8(fMsgCaption(kind)));
    // Texts carry file names, error texts and what servers answered.
    pPlainTextSet(*box, QString::fromStdString(text));
    for (const TButtonLabel& b : kButtons) {
        if (!buttons.has(b.button)) continue;
        box->addButton(b.standard);
        box->button(b.standard)->setText(QString::fromUtf8(b.label));
    }
    return box;
}

TMsgButton fMessageBoxAnswer(const QMessageBox& box) {
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const TButtonLabel& b : kButtons)
        if (b.standard == pressed) return b.button;
    return TMsgButton::None;
}

TMsgButton fMessageDlgCenter(QWidget* over, const std::string& text, TMsgKind kind, TMsgButtons buttons) {
    // Guarded: the box dies with its parent should that window be destroyed while the box is open.
    QPointer<TMessageBox> box = fMessageBoxCreate(text, kind, buttons, over);
    box->pCentreOverSet(over);
    box->exec();
    if (!box) return TMsgButton::None;
    const TMsgButton answer = fMessageBoxAnswer(*box);
    delete box;
    return answer;
}

TMsgButton TQtMessages::fShow(TMsgKind kind, const std::string& text, TMsgButtons buttons) {
    return fMessageDlgCenter(over_, text, kind, buttons);
}

TMessagesMaker fQtMessagesMaker() {
    return [](QWidget* over) { return std::make_unique<TQtMessages>(over); };
}

} // namespace qel
