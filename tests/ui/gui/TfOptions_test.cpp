// The ignored-agendas dialog on its own: boxes, sizes and places, and every way of closing it.
#include "common/gui/MessageDlg.h"
#include "support/IdeTable.h"
#include "support/gui/KeyTyping.h"
#include "support/gui/RecordedPorts.h"
#include "ui/gui/TfOptions.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <memory>

using namespace qel;
using qel::test::pType;
using qel::test::TRecordedPorts;

namespace {

using TRows = std::vector<std::pair<std::string, std::string>>;

// Four rows but three codes: Rob occurs twice and gets one box, captioned with the name from its
// first row. The boxes keep the order of first appearance, Rob, Oby, Abc, not the alphabetical
// one.
const TRows kAgendas = {
    {"Rob", "Zmluvy"}, {"Oby", "Objednávky"}, {"Rob", "Zmluvy – tlač"}, {"Abc", "Účtovníctvo"}};

// The dialog over a main window, shown as the main window shows it, on an identification table.
struct TDialogOnTable {
    // The table is filled before the dialog is built from it. The old list and the message maker
    // are set between construction and show(), since the constructor receives only the table and
    // the owner.
    explicit TDialogOnTable(const TRows& rows, const std::string& oAktIgn = "") {
        qel::test::pIdeTableFill(tIde, rows);
        // A known place and size for the owner, which the centring check relies on.
        owner.setGeometry(40, 30, 700, 500);
        owner.show();
        dialog = std::make_unique<TfOptions>(tIde, &owner);
        dialog->oAktIgn = oAktIgn;
        dialog->messagesMaker = ports.fMaker();
        // Modal, yet opened with show() and not exec(), so the constructor returns and the test
        // can click and type while the dialog is open.
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
    }
    // Finds a box by its object name, "cb" followed by the code, and gives null when there is
    // none. The click helper uses the result unchecked, so it needs a code that has a box.
    QCheckBox* box(const char* code) const {
        return dialog->gbAge->findChild<QCheckBox*>(QStringLiteral("cb") + QString::fromLatin1(code));
    }
    // On the box's indicator: a click beyond a short caption would miss the check box.
    void click(const char* code) const {
        QCheckBox* b = box(code);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    bool fOpen() const { return dialog->isVisible(); }

    TRecordedPorts ports;
    QWidget owner;
    TTable tIde;
    // Must stay the last member. Members are destroyed in reverse order, so the dialog goes first,
    // while its table, owner and ports still exist. It also leaves its parent's list of children
    // then, so the owner does not delete it a second time.
    std::unique_ptr<TfOptions> dialog;
};

// The names come in the order of the group box's children, which lets one comparison check the set
// of boxes, their order and the absence of duplicates.
QStringList fBoxNames(const TfOptions& dialog) {
    QStringList names;
    for (const QCheckBox* b : dialog.gbAge->findChildren<QCheckBox*>())
        names << b->objectName();
    return names;
}

} // namespace

class TfOptionsTest : public QObject {
    Q_OBJECT
  private slots:
    void showsOneBoxPerAgendaTickedByTheOldList();
    void twelveAgendasSizeTheDialog();
    void manyAgendasScrollWithinTheScreen();
    void koniecUntouchedAsksNothing();
    void ulozitGivesTheTickedCodesInBoxOrder();
    void closingAfterAChangeAsks_data();
    void closingAfterAChangeAsks();
    void abortKeepsTheDialogOpen();
    void longerCodesAndStaleCodesOnSave();
    void keyboardGoesThroughTheBoxesThenTheButtons();
};

void TfOptionsTest::showsOneBoxPerAgendaTickedByTheOldList() {
    TDialogOnTable d(kAgendas, "#Abc#Ro");
    TfOptions& dialog = *d.dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Nastavenia"));
    QVERIFY(dialog.windowFlags().testFlag(Qt::Tool));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.gbAge->title(), QStringLiteral("Ignorované agendy pri aktualizáciách ..."));
    QVERIFY(dialog.gbAge->font().bold());
    QCOMPARE(fBoxNames(dialog),
             (QStringList{QStringLiteral("cbRob"), QStringLiteral("cbOby"), QStringLiteral("cbAbc")}));
    QCOMPARE(d.box("Rob")->text(), QStringLiteral("Rob - Zmluvy"));
    QCOMPARE(d.box("Abc")->text(), QStringLiteral("Abc - Účtovníctvo"));
    // The group box is bold and Qt passes fonts down to children, so the boxes need a normal
    // weight of their own.
    QVERIFY(!d.box("Rob")->font().bold());
    // Whole codes: "#Ro" in the list ticks no "Rob".
    QVERIFY(!d.box("Rob")->isChecked());
    QVERIFY(!d.box("Oby")->isChecked());
    QVERIFY(d.box("Abc")->isChecked());

    // With no box touched there is nothing to save, so the save button starts disabled.
    QVERIFY(!dialog.bbUlozit->isEnabled());
    QCOMPARE(dialog.bbUlozit->text(), QStringLiteral("&Uložiť"));
    QCOMPARE(dialog.bbKoniec->text(), QStringLiteral("&Koniec"));
    QCOMPARE(dialog.bbUlozit->geometry(), QRect(132, 11, 55, 25));
    QCOMPARE(dialog.bbKoniec->geometry(), QRect(193, 11, 55, 25));
    QCOMPARE(dialog.PanelBoot->height(), 45);
    QCOMPARE(dialog.PanelTop->height(), 5);
    // The window frame is known only once the window is on screen, and the centring is worked out
    // from the frame's size.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.frameGeometry().topLeft(),
             fCenteredTopLeft(fCentringArea(&d.owner), dialog.frameGeometry().size()));
}

// The height is 20 for each box and 105 for everything else: 12 * 20 + 105 = 345.
void TfOptionsTest::twelveAgendasSizeTheDialog() {
    TDialogOnTable d(qel::test::fNumberedAgendas(12));
    QVERIFY(QTest::qWaitForWindowExposed(d.dialog.get()));
    // The outer height, title bar included.
    QCOMPARE(d.dialog->frameGeometry().height(), 345);
    // Positions are mapped to the group box because the boxes may sit deeper, inside the scroll
    // area. The first is at 20 and the twelfth eleven steps lower: 20 + 11 * 20 = 240.
    const QRect last(d.box("A12")->mapTo(d.dialog->gbAge, QPoint(0, 0)), d.box("A12")->size());
    QCOMPARE(last, QRect(10, 240, 250, 17));
    QCOMPARE(d.box("A01")->mapTo(d.dialog->gbAge, QPoint(0, 0)), QPoint(10, 20));
    // All of it fits: nothing scrolls, the last box shows whole.
    QVERIFY(!d.dialog->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
    // The visible region shrinks when a parent clips the widget, so equality with the full
    // rectangle means that nothing is cut off.
    QCOMPARE(d.box("A12")->visibleRegion().boundingRect(), d.box("A12")->rect());
}

// More boxes than any height up to the screen's can hold: the dialog stops at the available
// height, the boxes scroll, and the buttons stay in reach.
void TfOptionsTest::manyAgendasScrollWithinTheScreen() {
    TDialogOnTable d(qel::test::fNumberedAgendas(120));
    QVERIFY(QTest::qWaitForWindowExposed(d.dialog.get()));
    const QRect screen = d.dialog->screen()->availableGeometry();
    // A precondition of the test: 120 boxes would need 120 * 20 + 105 = 2505 pixels. On a taller
    // screen the dialog would not be limited and the checks below would mean nothing.
    QVERIFY(screen.height() < 120 * 20 + 105);
    QCOMPARE(d.dialog->frameGeometry().height(), screen.height());
    QVERIFY(screen.contains(d.dialog->frameGeometry()));
    QVERIFY(
        screen.contains(QRect(d.dialog->bbKoniec->mapToGlobal(QPoint(0, 0)), d.dialog->bbKoniec->size())));
    auto* area = d.dialog->findChild<QScrollArea*>();
    QVERIFY(area->verticalScrollBar()->isVisible());
    // The last box starts out fully clipped, so its showing whole after the scroll is the scroll's
    // doing.
    QVERIFY(d.box("A120")->visibleRegion().isEmpty());
    area->ensureWidgetVisible(d.box("A120"));
    QCOMPARE(d.box("A120")->visibleRegion().boundingRect(), d.box("A120")->rect());
    // The scroll bar takes no room from the boxes.
    QVERIFY(area->viewport()->width() >= 8 + 250);
    // Works only after the scroll, as the click needs the box to be on view. It also shows that a
    // box reached by scrolling is saved like the others.
    d.click("A120");
    QVERIFY(d.dialog->bbUlozit->isEnabled());
    QTest::mouseClick(d.dialog->bbUlozit, Qt::LeftButton);
    QCOMPARE(d.dialog->nAktIgn, std::string("#A120"));
}

void TfOptionsTest::koniecUntouchedAsksNothing() {
    TDialogOnTable d(kAgendas, "#Oby");
    QTest::mouseClick(d.dialog->bbKoniec, Qt::LeftButton);
    QVERIFY(!d.fOpen());
    QCOMPARE(d.dialog->result(), int(QDialog::Rejected));
    QCOMPARE(d.ports.messages.texts(), std::vector<std::string>());
    // The new list stays empty although the old one was #Oby. On Rejected it carries no answer, so
    // a caller has to look at the result first.
    QCOMPARE(d.dialog->nAktIgn, std::string());
}

void TfOptionsTest::ulozitGivesTheTickedCodesInBoxOrder() {
    TDialogOnTable d(kAgendas);
    // Ticked in the other order: the list follows the boxes.
    d.click("Abc");
    QVERIFY(d.dialog->bbUlozit->isEnabled());
    d.click("Rob");
    QTest::mouseClick(d.dialog->bbUlozit, Qt::LeftButton);
    QVERIFY(!d.fOpen());
    QCOMPARE(d.dialog->result(), int(QDialog::Accepted));
    // Oby lies between the two and is left out because it is not ticked.
    QCOMPARE(d.dialog->nAktIgn, std::string("#Rob#Abc"));
    QCOMPARE(d.ports.messages.texts(), std::vector<std::string>());
}

// Three ways of closing, with Yes and No for each, and one more row for a box ticked and unticked:
// seven rows. The list column is compared only for accepted rows, so the rejected ones leave it
// empty.
void TfOptionsTest::closingAfterAChangeAsks_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer"); // a TMsgButton
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("list");
    for (const QString& how : {QStringLiteral("esc"), QStringLiteral("koniec"), QStringLiteral("closeBox")}) {
        QTest::addRow("%s-yes", qPrintable(how))
            << how << int(TMsgButton::Yes) << int(QDialog::Accepted) << QStringLiteral("#Oby");
        QTest::addRow("%s-no", qPrintable(how))
            << how << int(TMsgButton::No) << int(QDialog::Rejected) << QString();
    }
    // Ticked and unticked again is still a change.
    QTest::addRow("tickUntick-no") << QStringLiteral("untick") << int(TMsgButton::No)
                                   << int(QDialog::Rejected) << QString();
}

// Starts from the old list #Rob, takes Rob out and puts Oby in, so saving must give #Oby. Then it
// closes in the way the row names and checks the question, where it appears and what the answer
// leads to.
void TfOptionsTest::closingAfterAChangeAsks() {
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(int, result);
    QFETCH(QString, list);
    TDialogOnTable d(kAgendas, "#Rob");
    d.click("Rob"); // unticks the old one
    d.click("Oby");
    if (how == QStringLiteral("untick")) d.click("Oby");
    // The answer is queued before the closing, because the question is asked and answered within
    // the call that closes the dialog.
    d.ports.messages.answers = {static_cast<TMsgButton>(answer)};
    // Escape, the window's own close and the Koniec button must all come to the same question. The
    // "untick" row matches neither name and closes with Koniec.
    if (how == QStringLiteral("esc"))
        QTest::keyClick(d.dialog.get(), Qt::Key_Escape);
    else if (how == QStringLiteral("closeBox"))
        d.dialog->close();
    else
        QTest::mouseClick(d.dialog->bbKoniec, Qt::LeftButton);
    const auto& asked = d.ports.messages.messages;
    QCOMPARE(asked.size(), size_t(1));
    QVERIFY(asked[0].kind == TMsgKind::Confirmation);
    QCOMPARE(asked[0].text, std::string("Uložiť prevedené zmeny ?"));
    // Comparing masks demands exactly these three buttons, whatever their order.
    QCOMPARE(asked[0].buttons, (TMsgButtons{TMsgButton::Yes, TMsgButton::No, TMsgButton::Abort}.mask()));
    // Centred over the dialog, not over the main window.
    QVERIFY(d.ports.over[0] == d.dialog.get());
    QVERIFY(!d.fOpen());
    QCOMPARE(d.dialog->result(), result);
    // After No the new list has no meaning, so it is left unchecked.
    if (result == QDialog::Accepted) QCOMPARE(QString::fromStdString(d.dialog->nAktIgn), list);
}

void TfOptionsTest::abortKeepsTheDialogOpen() {
    TDialogOnTable d(kAgendas);
    d.click("Oby");
    // One answer for each of the two attempts below. The final save gets none, because it must not
    // ask.
    d.ports.messages.answers = {TMsgButton::Abort, TMsgButton::Abort};
    QTest::keyClick(d.dialog.get(), Qt::Key_Escape);
    QCOMPARE(d.ports.messages.messages.size(), size_t(1));
    QVERIFY(d.fOpen());
    // Abort has to leave the ticks and the enabled save button as they were, so the user can carry
    // on.
    QVERIFY(d.box("Oby")->isChecked());
    QVERIFY(d.dialog->bbUlozit->isEnabled());
    // The next attempt asks again, and Uložiť still saves without asking.
    d.dialog->close();
    QCOMPARE(d.ports.messages.messages.size(), size_t(2));
    QVERIFY(d.fOpen());
    QTest::mouseClick(d.dialog->bbUlozit, Qt::LeftButton);
    QVERIFY(!d.fOpen());
    // Still two questions: the save went through without a third.
    QCOMPARE(d.ports.messages.messages.size(), size_t(2));
    QCOMPARE(d.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(d.dialog->nAktIgn, std::string("#Oby"));
}

void TfOptionsTest::longerCodesAndStaleCodesOnSave() {
    // Old is in the list but no longer in the table; Rozp is longer than three characters.
    TDialogOnTable d({{"Rob", "Zmluvy"}, {"Rozp", "Rozpočet"}}, "#Old#Rob");
    QVERIFY(d.box("Rob")->isChecked());
    d.click("Rozp");
    QTest::mouseClick(d.dialog->bbUlozit, Qt::LeftButton);
    // The saved list is made from the boxes, so Old, which has no box, drops out, while Rob keeps
    // its tick and Rozp is stored at full length.
    QCOMPARE(d.dialog->nAktIgn, std::string("#Rob#Rozp"));

    // Nothing ticked saves the empty list.
    TDialogOnTable none({{"Rob", "Zmluvy"}}, "#Rob");
    none.click("Rob");
    QTest::mouseClick(none.dialog->bbUlozit, Qt::LeftButton);
    // An empty list is a valid answer here. Only the result tells it from a dialog left without
    // saving.
    QCOMPARE(none.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(none.dialog->nAktIgn, std::string());
}

void TfOptionsTest::keyboardGoesThroughTheBoxesThenTheButtons() {
    TDialogOnTable d(kAgendas);
    TfOptions& dialog = *d.dialog;
    // The application's focus follows the window's activation.
    QTRY_COMPARE(QApplication::focusWidget(), d.box("Rob"));
    // Unchanged, Uložiť cannot take the focus: Tab goes from the last box to Koniec.
    pType(Qt::Key_Tab);
    // Two steps, from Rob over Oby to Abc.
    pType(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.box("Abc"));
    pType(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.bbKoniec);
    pType(Qt::Key_Tab);
    // The focus wraps round from the last button to the first box.
    QCOMPARE(QApplication::focusWidget(), d.box("Rob"));

    // Space ticks the focused box; Return there neither saves nor closes.
    pType(Qt::Key_Space);
    QVERIFY(d.box("Rob")->isChecked());
    // The change enables the save button, which thereby joins the Tab order between Abc and Koniec
    // in the walk below.
    QVERIFY(dialog.bbUlozit->isEnabled());
    pType(Qt::Key_Return);
    QVERIFY(d.fOpen());
    // Begins with the box after Rob, where the focus is now, and ends at Rob again, so the walk is
    // one full round.
    const QList<QWidget*> forward = {d.box("Oby"), d.box("Abc"), dialog.bbUlozit, dialog.bbKoniec,
                                     d.box("Rob")};
    for (QWidget* next : forward) {
        pType(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // The focus stands on Rob, the last entry, so the way back starts one before it, at Koniec,
    // and ends at Oby. The index is signed, which lets the loop end once it passes below 0.
    for (qsizetype i = forward.size() - 2; i >= 0; --i) {
        pType(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), forward[i]);
    }
    // Return presses the focused button: Uložiť saves without a question.
    pType(Qt::Key_Tab);
    // From Oby, where the backward walk ended, two steps lead over Abc to the save button.
    pType(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.bbUlozit);
    pType(Qt::Key_Return);
    QVERIFY(!d.fOpen());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Only Rob was ticked, by the space bar; walking through the other boxes changed nothing.
    QCOMPARE(dialog.nAktIgn, std::string("#Rob"));

    // And Enter on Koniec leaves an untouched dialog.
    TDialogOnTable koniec(kAgendas);
    // Typed keys go to the focused widget, so the second dialog has to be active before its button
    // can receive one.
    QTRY_VERIFY(koniec.dialog->isActiveWindow());
    koniec.dialog->bbKoniec->setFocus();
    // Enter on the keypad is a different key code from Return, so it is tried separately.
    pType(Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!koniec.fOpen());
    QCOMPARE(koniec.dialog->result(), int(QDialog::Rejected));
}

QTEST_MAIN(TfOptionsTest)
#include "TfOptions_test.moc"
