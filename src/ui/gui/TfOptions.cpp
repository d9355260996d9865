#include "ui/gui/TfOptions.h"

#include "common/gui/ButtonKeys.h"
#include "common/gui/MessageDlg.h"
#include "common/gui/WindowFont.h"
#include "ui/AgendaBoxes.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <vector>

namespace qel {

namespace {

constexpr int kClientWidth = 264;
constexpr int kBoxLeft = 10;
constexpr int kBoxWidth = 250;
constexpr int kBoxHeight = 17;
constexpr int kBoxStep = 20;
// The boxes scroll in an area that begins below the group box's title and leaves its frame free;
// unscrolled, every box stands where the group box itself would hold it.
constexpr int kAreaTop = 16;
constexpr int kAreaMargin = 2;

QPushButton* fButtonAdd(QWidget* panel, const char* name, const QString& caption, int left) {
    auto* button = new QPushButton(caption, panel);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, 11, 55, 25);
    pReturnPressesButton(*button);
    return button;
}

} // namespace

TfOptions::TfOptions(const TTable& tIde, QWidget* owner) : QDialog(owner), tIde_(tIde) {
    setObjectName(QStringLiteral("fOptions"));
    setWindowTitle(QStringLiteral("Nastavenia"));
    // Small caption bar with a close box; the size is fixed once the boxes are known.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(fWindowFont());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    PanelTop = new QFrame(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    PanelTop->setFixedHeight(5);
    column->addWidget(PanelTop);

    gbAge = new QGroupBox(QStringLiteral("Ignorované agendy pri aktualizáciách ..."), this);
    gbAge->setObjectName(QStringLiteral("gbAge"));
    QFont bold = font();
    bold.setBold(true);
    gbAge->setFont(bold);
    column->addWidget(gbAge, 1);
    boxArea_ = new QScrollArea(gbAge);
    boxArea_->setFrameShape(QFrame::NoFrame);
    boxArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area only holds the boxes; the focus goes to them, and it scrolls to the focused one.
    boxArea_->setFocusPolicy(Qt::NoFocus);
    boxArea_->viewport()->setAutoFillBackground(false);
    boxes_ = new QWidget;
    boxArea_->setWidget(boxes_);
    boxes_->setAutoFillBackground(false);
    gbAge->installEventFilter(this);

    PanelBoot = new QFrame(this);
    PanelBoot->setObjectName(QStringLiteral("PanelBoot"));
    PanelBoot->setFixedHeight(45);
    PanelBoot->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    column->addWidget(PanelBoot);
    bbUlozit = fButtonAdd(PanelBoot, "bbUlozit", QStringLiteral("&Uložiť"), 132);
    bbKoniec = fButtonAdd(PanelBoot, "bbKoniec", QStringLiteral("&Koniec"), 193);
    connect(bbUlozit, &QPushButton::clicked, this, &TfOptions::bbUlozitClick);
    connect(bbKoniec, &QPushButton::clicked, this, &TfOptions::bbKoniecClick);
    connect(bbKoniec, &QPushButton::pressed, this, &TfOptions::bbKoniecMouseActivate);

    FormCreate();
}

void TfOptions::FormCreate() {
    Event = TOptionsEvent::Next;
}

void TfOptions::setVisible(bool visible) {
    // The boxes and the size must be known before the window maps, so it is placed only once.
    if (visible && !built_) {
        built_ = true;
        FormShow();
    }
    QDialog::setVisible(visible);
}

void TfOptions::FormShow() {
    const std::vector<TAgendaBox> boxes = fAgendaBoxes(tIde_, oAktIgn);
    int position = 0;
    for (const TAgendaBox& box : boxes)
        pCheckBoxAdd(box.code, box.name, ++position, box.ticked);
    pFocusOrderSet();
    boxes_->resize(kBoxLeft - kAreaMargin + kBoxWidth, position * kBoxStep + kBoxHeight + 3 - kAreaTop);
    pPlace(position);
    bbUlozit->setEnabled(false);
}

void TfOptions::pCheckBoxAdd(const std::string& code, const std::string& name, int position, bool ticked) {
    auto* box = new QCheckBox(QString::fromStdString(code + " - " + name), boxes_);
    box->setObjectName(QString::fromStdString(fAgendaBoxName(code)));
    box->setGeometry(kBoxLeft - kAreaMargin, position * kBoxStep - kAreaTop, kBoxWidth, kBoxHeight);
    QFont normal = font();
    normal.setBold(false);
    box->setFont(normal);
    box->setChecked(ticked);
    box->setVisible(true);
    connect(box, &QCheckBox::clicked, this, &TfOptions::CheckBoxClick);
}

void TfOptions::pFocusOrderSet() {
    // The boxes are made after the buttons, so Tab would reach the buttons first.
    const QList<QCheckBox*> boxes = boxes_->findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly);
    if (boxes.isEmpty()) return;
    setTabOrder(boxes.back(), bbUlozit);
    setTabOrder(bbUlozit, bbKoniec);
    boxes.front()->setFocus();
}

void TfOptions::pPlace(int boxCount) {
    const QRect available = fAvailable();
    outerHeight_ = fOptionsHeight(boxCount, available.isEmpty() ? INT_MAX : available.height());
    const bool scrolls = outerHeight_ < fOptionsHeight(boxCount, INT_MAX);
    const int scrollBar = scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
    setFixedSize(kClientWidth + scrollBar, outerHeight_);
    pCentre();
}

QRect TfOptions::fAvailable() const {
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void TfOptions::pCentre() {
    const QSize outer = frameGeometry().size();
    QPoint topLeft = fCenteredTopLeft(fCentringArea(parentWidget()), outer);
    // Centred over the owner, but never partly off the screen: a tall dialog would hide its buttons.
    if (const QRect available = fAvailable(); !available.isEmpty()) {
        topLeft.setX(std::clamp(topLeft.x(), available.left(),
                                std::max(available.left(), available.right() + 1 - outer.width())));
        topLeft.setY(std::clamp(topLeft.y(), available.top(),
                                std::max(available.top(), available.bottom() + 1 - outer.height())));
    }
    move(topLeft);
}

void TfOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The outer height includes the title bar, which is known only once the window is shown.
    const int decoration = frameGeometry().height() - geometry().height();
    if (decoration > 0 && height() + decoration > outerHeight_) {
        setFixedHeight(std::max(outerHeight_ - decoration, 0));
        pCentre();
    }
}

bool TfOptions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == gbAge && event->type() == QEvent::Resize) pBoxAreaFit();
    return QDialog::eventFilter(watched, event);
}

void TfOptions::pBoxAreaFit() {
    boxArea_->setGeometry(kAreaMargin, kAreaTop, std::max(gbAge->width() - 2 * kAreaMargin, 0),
                          std::max(gbAge->height() - kAreaTop - kAreaMargin, 0));
}

void TfOptions::CheckBoxClick() {
    bbUlozit->setEnabled(true);
}

void TfOptions::bbUlozitClick() {
    Event = TOptionsEvent::Save;
    accept();
}

void TfOptions::bbKoniecMouseActivate() {
    // A press that then leaves the button still marks the wish to leave, as the click would.
    Event = TOptionsEvent::Exit;
}

void TfOptions::bbKoniecClick() {
    Event = TOptionsEvent::Exit;
    reject();
}

void TfOptions::keyPressEvent(QKeyEvent* event) {
    // Koniec is the dialog's cancel button: Esc presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        bbKoniec->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfOptions::done(int) {
    switch (FormCloseQuery()) {
    case TOptionsClose::Ok:
        QDialog::done(Accepted);
        return;
    case TOptionsClose::Cancel:
        QDialog::done(Rejected);
        return;
    case TOptionsClose::Refused:
        return;
    }
}

TOptionsClose TfOptions::FormCloseQuery() {
    const std::unique_ptr<TMessages> messages = messagesMaker(this);
    return fOptionsCloseQuery(Event, bbUlozit->isEnabled(), *messages, [this] { return fFormSave(); });
}

bool TfOptions::fFormSave() {
    std::vector<TAgendaBox> boxes;
    for (const QCheckBox* box : boxes_->findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly))
        boxes.push_back({fAgendaBoxCode(box->objectName().toStdString()), std::string(), box->isChecked()});
    nAktIgn = fIgnoredListBuild(boxes);
    return true;
}

} // namespace qel
