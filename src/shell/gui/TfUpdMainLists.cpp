// The main window's list actions: clicks and keys on the lists, the context menu, the label of the
// ignored agendas, and the modal windows they open.
#include "analysis/TableLookups.h"
#include "common/gui/TQelApplication.h"
#include "shell/IniFile.h"
#include "shell/gui/TfUpdMain.h"
#include "ui/ActionButton.h"
#include "ui/TfData.h"
#include "ui/gui/TGridPage.h"
#include "ui/gui/TStatusPanels.h"
#include "ui/gui/TableModel.h"
#include "ui/gui/TfOptions.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

namespace qel {

void TfUpdMain::pListActionsConnect() {
    for (TPage page : {TPage::Akt1, TPage::Akt2}) {
        TTableModel& model = *fPage(page)->fModel();
        model.pRowColoursSet(true);
        model.pActionButtonsSet(true, webSettings.WebBase);
        // The keyboard reaches the row's action as a click on its Fil cell.
        connect(fPage(page), &TGridPage::rowKeyActivated, this, [this, page] {
            pErrorsReported([&] { g_Fil_Click(page, fPage(page)->fModel()->fFieldColumn("Fil")); });
        });
    }
    fPage(TPage::Age)->fModel()->pRowColoursSet(true);
    // Each handler reports its own errors: none may cross Qt's dispatch of the signal.
    for (TPage page : {TPage::Akt1, TPage::Akt2, TPage::Age})
        connect(fPage(page), &TGridPage::cellClicked, this,
                [this, page](int column) { pErrorsReported([&] { g_Fil_Click(page, column); }); });
    // Each item on its own signal: the shortcut triggers mRef without the menu.
    for (QAction* item : {mRef, mIgn})
        connect(item, &QAction::triggered, this,
                [this, item] { pErrorsReported([&] { PopupMenuClick(item); }); });
    LabCom->installEventFilter(this);
}

void TfUpdMain::g_Fil_Click(TPage page, int column) {
    TTable& table = data_.fTable(page);
    if (!table.Active()) return;
    const std::string field = fPage(page)->fModel()->fFieldName(column);
    const int recNo = table.RecNo();
    const std::string value =
        recNo > 0 && table.FieldIndex(field) >= 0 ? table.FieldByName(field) : std::string();
    const std::string exc = table.FieldIndex("Exc") >= 0 ? table.FieldByName("Exc") : std::string();
    switch (fFilAction(recNo, field, value, exc)) {
    case TFilAction::None:
        return;
    case TFilAction::OpenPage: {
        const std::string target = webSettings.WebBase + value;
        if (!shellOpener->fShellOpen(target))
            messagesMaker(nullptr)->pError("Stránku " + target + " sa nepodarilo zobraziť !");
        return;
    }
    case TFilAction::Install: {
        TFormInsArgs args;
        args.xAge = table.FieldByName("Age");
        args.xNam = table.FieldByName("Nam");
        args.xWeb = table.FieldByName("Web");
        args.xWeo = table.FieldByName("Weo");
        args.xIde = table.FieldByName("Ide");
        args.xVer = table.FieldByName("Ver");
        args.xDat = table.FieldByName("Dat");
        args.xFil = value;
        args.xExc = exc;
        fFindRequirement(data_.tUpd, args.xAge, args.xIde, args.xVer, args.xRei, args.xRev);
        pFormIns(std::move(args));
        return;
    }
    }
}

void TfUpdMain::pFormIns(TFormInsArgs args) {
    // Owned here, so the window is destroyed on every path out, an error included.
    const std::unique_ptr<TFormInsWindow> window = formInsFactory(this);
    // The menu settings are read only when the catalogue allows reports at all.
    args.xInfOdo = SrvInfOdo && fQelZtuRead(folders) == "1";
    fFindInstalled(data_.tAge, args.xAge, args.xpIde, args.xpVer);
    const std::string age = args.xAge;
    window->x = std::move(args);
    window->process = {computerInfo, folders.programFolder, webSettings, OrgIde, OrgNam};
    window->shellOpener = shellOpener.get();
    // The report ends after the window has closed when its server is slow.
    const auto reportHint = [this](const std::string& yOdoRes) {
        StatusBar->setToolTip(QStringLiteral("Uloženie: ") +
                              (yOdoRes.empty() ? QStringLiteral("Žiadne") : QString::fromStdString(yOdoRes)));
    };
    window->onReportEnd = reportHint;
    window->pShowModal();
    pRefresh();
    pCursorToAgenda(age);
    reportHint(window->yOdoRes);
}

void TfUpdMain::pCursorToAgenda(const std::string& age) {
    const int index = PageControl->currentIndex();
    if (index < 0 || index > static_cast<int>(TPage::Age)) return;
    TTable& table = data_.fTable(static_cast<TPage>(index));
    // Locate leaves the cursor where it is when the agenda has no row; the grid follows a move.
    if (table.Active()) table.Locate("Age", {age});
}

void TfUpdMain::pOptions() {
    pErrorsReported([this] {
        // Owned here, so the dialog is destroyed on every path out, an error included, and before
        // the error is reported.
        const auto dialog = std::make_unique<TfOptions>(data_.tIde, this);
        dialog->oAktIgn = AktIgn;
        dialog->messagesMaker = messagesMaker;
        if (dialog->exec() != QDialog::Accepted) return;
        // The new list holds for the rest of the run even when it cannot be stored: the failed
        // write is reported, and the lists stay as they were until a refresh.
        AktIgn = dialog->nAktIgn;
        fIniWriteString(folders.settingsFile, "OPTIONS", "AktIgn", AktIgn);
        data_.pFilterSet(AktIgn);
        pRefresh();
    });
}

void TfUpdMain::PopupMenuClick(QAction* sender) {
    if (sender == mRef)
        pRefresh();
    else if (sender == mIgn)
        pOptions();
}

void TfUpdMain::LabComDblClick() {
    pOptions();
}

void TfUpdMain::contextMenuEvent(QContextMenuEvent* event) {
    // Components that have no menu of their own pass the right button up to here.
    PopupMenuAkt->popup(event->globalPos());
    event->accept();
}

bool TfUpdMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LabCom && event->type() == QEvent::MouseButtonDblClick) {
        LabComDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qel
