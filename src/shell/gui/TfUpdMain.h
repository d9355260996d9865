#pragma once
// The main window: its life cycle (create, show, activate, paint, resize, close query), the closing
// flag Zatvor, the process-wide values, the pages that show the data module's tables, and the
// actions of the lists (cell clicks, context menu, the modal windows). The lists' work is done
// elsewhere: the refresh cycle rebuilds the tables, the pages show them.
#include "common/WebSettings.h"
#include "common/gui/MessageDlg.h"
#include "install/gui/FormInsWindow.h"
#include "platform/ShellOpener.h"
#include "shell/Folders.h"
#include "shell/Refresh.h"

#include <QWidget>

#include <array>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;

namespace qel {

class TfData;
class TGridPage;
class TStatusPanels;

class TfUpdMain final : public QWidget, public TRefreshWindow {
    Q_OBJECT
  public:
    // hiddenRun: a non-empty first argument; the window is then 1 x 1 pixel and closes by itself.
    TfUpdMain(TfData& dataModule, bool hiddenRun, QWidget* parent = nullptr);
    ~TfUpdMain() override;

    // Closing flag: set by a failed refresh; the window then closes at its next repaint, unasked.
    bool Zatvor = false;
    // Whether the last catalogue import allowed installation reports.
    bool SrvInfOdo = false;

    // Process-wide values.
    TFolders folders;
    std::string AktIgn; // the ignored-agenda list
    std::string OrgIde; // organisation identifier and name, supplied by the host suite
    std::string OrgNam;
    TWebSettings webSettings;
    TComputerTexts computerInfo;

    // Components.
    TStatusPanels* StatusBar = nullptr;
    QTabWidget* PageControl = nullptr;
    std::array<TGridPage*, 5> pages{}; // by TPage: tsAkt1, tsAkt2, tsAge, tsIde, tsUpd
    QLabel* LabCom = nullptr;
    QWidget* PanelKoniec = nullptr;
    QPushButton* bbKoniec = nullptr;
    QMenu* PopupMenuAkt = nullptr;
    QAction* mRef = nullptr;
    QAction* mIgn = nullptr;

    // Operating-system and window seams that tests replace: opening a web page in the browser,
    // making the installation window, and the message ports of this window and of the
    // ignored-agendas dialog.
    std::unique_ptr<TShellOpener> shellOpener;
    TFormInsFactory formInsFactory;
    TMessagesMaker messagesMaker = fQtMessagesMaker();

    TGridPage* fPage(TPage page) const { return pages[static_cast<size_t>(page)]; }
    // True once FormShow has run (the first refresh is over).
    bool fShown() const { return shown_; }

    // Runs the refresh cycle over this window's tables and pages.
    void pRefresh();
    // A later start of the program asked for this window.
    void pRaiseRequested();

    // A click on a cell of a list (the table's cursor is on the clicked row): opens the agenda's web
    // page for code 0, the installation window for codes 20 to 30; nothing elsewhere.
    void g_Fil_Click(TPage page, int column);
    // Runs the installation window for the update of args (the row's values and its prerequisite),
    // then the refresh; the cursor returns to the agenda and the status bar's hint tells the
    // report's outcome.
    void pFormIns(TFormInsArgs args);
    // The ignored-agendas dialog; when it is saved, the new list is stored in the settings file, the
    // filters follow it and the lists are refreshed. A failure, such as a failed write, is shown by
    // the general error report and ends the step there.
    void pOptions();

    // TRefreshWindow
    void pTablesClosing() override;
    void pPageCaptionSet(TPage page, const std::string& caption) override;
    void pGridLayout(TPage page) override;
    bool fShowsTables() const override { return true; }

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormPaint();
    void FormResize();
    bool FormCloseQuery();
    void bbKoniecClick();
    void PageControlChange();
    void PopupMenuClick(QAction* sender);
    void LabComDblClick();
    // Connects the clicks and keys of the lists and the context menu to their handlers.
    void pListActionsConnect();
    // After the installation window: the cursor of the active list on the agenda's first row.
    void pCursorToAgenda(const std::string& age);
    // Computer information for the installation report, gathered once when the window is first
    // shown in an interactive run; a hidden run leaves the record empty.
    void pComputerInfoGather();

    TfData& data_;
    const bool hiddenRun_;
    bool showQueued_ = false;
    bool shown_ = false;
    bool closeQueued_ = false;
};

} // namespace qel
