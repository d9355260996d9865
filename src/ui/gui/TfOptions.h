#pragma once
// The ignored-agendas dialog: one check box per agenda of the identification table, ticked for the
// agendas of the old list; hands back the new list when it ends with the Accepted result. Made by
// the main window for one use; writes nothing itself.
#include "common/gui/MessageDlg.h"
#include "ui/OptionsCloseQuery.h"

#include <QDialog>
#include <QRect>

#include <string>

class QFrame;
class QGroupBox;
class QPushButton;
class QScrollArea;

namespace qel {

class TTable;

class TfOptions final : public QDialog {
    Q_OBJECT
  public:
    // tIde: the data module's identification table, read when the dialog is shown.
    TfOptions(const TTable& tIde, QWidget* owner);

    std::string oAktIgn; // in: the current ignored-agenda list
    std::string nAktIgn; // out: the new list, after the Accepted result
    TOptionsEvent Event = TOptionsEvent::Next;
    // Makes the port of the closing question, centred over the dialog; tests put a recording one here.
    TMessagesMaker messagesMaker = fQtMessagesMaker();

    QFrame* PanelTop = nullptr;
    QGroupBox* gbAge = nullptr;
    QFrame* PanelBoot = nullptr;
    QPushButton* bbUlozit = nullptr;
    QPushButton* bbKoniec = nullptr;

    void setVisible(bool visible) override;
    // Every attempt to close ends here and asks FormCloseQuery.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormCreate();
    void FormShow();
    void pCheckBoxAdd(const std::string& code, const std::string& name, int position, bool ticked);
    // The boxes first, from the first one, then Uložiť, then Koniec.
    void pFocusOrderSet();
    void CheckBoxClick();
    void bbUlozitClick();
    void bbKoniecMouseActivate();
    void bbKoniecClick();
    TOptionsClose FormCloseQuery();
    bool fFormSave();
    // Places the dialog: its height for the boxes within the screen, centred over the owner.
    void pPlace(int boxCount);
    void pCentre();
    QRect fAvailable() const;
    void pBoxAreaFit();

    const TTable& tIde_;
    QScrollArea* boxArea_ = nullptr;
    QWidget* boxes_ = nullptr;
    int outerHeight_ = 0;
    bool built_ = false;
};

} // namespace qel
