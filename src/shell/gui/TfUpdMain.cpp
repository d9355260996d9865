#include "shell/gui/TfUpdMain.h"

#include "common/gui/MessageDlg.h"
#include "common/gui/WindowFont.h"
#include "install/WorkFolder.h"
#include "platform/Debugger.h"
#include "platform/gui/DesktopShellOpener.h"
#include "shell/OptionValues.h"
#include "shell/OwnVersion.h"
#include "shell/gui/TfUpdMainUi.h"
#include "sysinfo/LinuxComputerInfo.h"
#include "sysinfo/gui/ScreenSource.h"
#include "ui/TfData.h"
#include "ui/gui/PageKeys.h"
#include "ui/gui/TGridPage.h"
#include "ui/gui/TStatusPanels.h"
#include "ui/gui/TableModel.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>

#include <cstdlib>

namespace qel {

namespace {

constexpr TPage kAllPages[] = {TPage::Akt1, TPage::Akt2, TPage::Age, TPage::Ide, TPage::Upd};

} // namespace

TfUpdMain::TfUpdMain(TfData& dataModule, bool hiddenRun, QWidget* parent)
    : QWidget(parent), shellOpener(std::make_unique<TDesktopShellOpener>()),
      formInsFactory(fFormInsDefaultFactory()), data_(dataModule), hiddenRun_(hiddenRun) {
    // The name later starts look for; the single-instance server finds this window for them.
    setObjectName(QStringLiteral("TfUpdMain"));
    // Set before the components exist: they take it over, and the grids size their rows by it.
    setFont(fWindowFont());
    pMainWindowBuild(*this, data_);
    data_.onCounter = [this](TPage page, const std::string& counter) {
        fPage(page)->pCounterSet(QString::fromStdString(counter));
    };
    data_.onLabCom = [this](const std::string& caption) { LabCom->setText(QString::fromStdString(caption)); };
    connect(bbKoniec, &QPushButton::clicked, this, &TfUpdMain::bbKoniecClick);
    // bbKoniec is the window's cancel button: Esc presses it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, bbKoniec, &QPushButton::click);
    connect(PageControl, &QTabWidget::currentChanged, this, &TfUpdMain::PageControlChange);
    pPageKeysInstall(*PageControl, *this);

    FormCreate();
    pListActionsConnect();
    if (hiddenRun_) {
        // Only the system menu among the border icons; set before the window is first shown,
        // since changing the flags of a shown window hides it.
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
        setMinimumSize(1, 1);
        resize(1, 1);
    }
}

TfUpdMain::~TfUpdMain() {
    data_.onCounter = nullptr;
    data_.onLabCom = nullptr;
}

void TfUpdMain::FormCreate() {
    Zatvor = false;
    resize(930, 555);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(fCenteredTopLeft(screen->availableGeometry(), size()));
    OrgIde.clear();
    OrgNam.clear();
    computerInfo = {};
    LabCom->setText(QStringLiteral("  Ignorované agendy: žiadne"));

    std::string company, fileVersion, copyright, fileDatum;
    fOwnVersionInfo(company, fileVersion, copyright, fileDatum);
    setWindowTitle(QStringLiteral("QEL-Aktualizácie"));
    StatusBar->pPanelTextSet(0, QString::fromStdString(fOwnVersionStatusText(fileVersion, fileDatum)));

    folders = fFoldersDetermine(fExecutablePath(), std::getenv("QELUPD_HOME"));
    AktIgn = fIgnoredAgendasRead(folders);
    webSettings = fWebSettingsRead(folders.settingsFile);
    pOrganisationRead(folders.settingsFile, OrgIde, OrgNam);
    // The process's number and date formats are fixed by the program entry, before any window.
    data_.pDataSetIntro(folders.programFolder, AktIgn);
}

void TfUpdMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormResize();
    // The refresh shows modal messages; it runs from the event loop, not inside the show.
    if (showQueued_) return;
    showQueued_ = true;
    QMetaObject::invokeMethod(this, &TfUpdMain::FormShow, Qt::QueuedConnection);
}

void TfUpdMain::FormShow() {
    if (!hiddenRun_) pComputerInfoGather();
    // What an abnormal end left in the work folder may fill the disk the refresh writes to.
    if (const TLeftoversCleanUp cleanUp = fWorkFolderLeftoversRemove(folders.programFolder);
        cleanUp.outcome == TLeftoversOutcome::NotRemoved)
        StatusBar->pPanelTextSet(2, QString::fromStdString("  " + cleanUp.error));
    pRefresh();
    if (!fDebuggerAttached()) {
        PageControl->setTabVisible(static_cast<int>(TPage::Ide), false);
        PageControl->setTabVisible(static_cast<int>(TPage::Upd), false);
    }
    PageControl->setCurrentIndex(static_cast<int>(TPage::Akt1));
    PageControlChange();
    shown_ = true;
    // A hidden run must end even where no window manager activates a 1 x 1 window.
    if (hiddenRun_) FormActivate();
}

void TfUpdMain::pComputerInfoGather() {
    const TLinuxComputerInfo system;
    computerInfo.Com = system.fComputerName();
    computerInfo.Win = system.fWindowsVersion();
    computerInfo.Res = fScreenResolutions(*this);
    computerInfo.Cpu = system.fProcessorInfo();
    computerInfo.Ram = system.fMemorySize();
    computerInfo.Raf = system.fRamInfo();
}

void TfUpdMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && shown_) FormActivate();
}

void TfUpdMain::FormActivate() {
    if (hiddenRun_) close();
}

void TfUpdMain::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    FormPaint();
}

void TfUpdMain::FormPaint() {
    // Closing from inside a paint would destroy what is being painted: close from the event loop.
    if (!Zatvor || closeQueued_) return;
    closeQueued_ = true;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TfUpdMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TfUpdMain::FormResize() {
    StatusBar->pPanelWidthSet(0, StatusBar->width() - 640);
    StatusBar->pPanelWidthSet(1, 370);
    for (TPage page : kAllPages)
        fPage(page)->pStatusBarSet();
}

void TfUpdMain::PageControlChange() {
    if (auto* page = qobject_cast<TGridPage*>(PageControl->currentWidget())) page->pStatusBarSet();
}

void TfUpdMain::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool TfUpdMain::FormCloseQuery() {
    if (hiddenRun_ || Zatvor) return true;
    return messagesMaker(this)->fShow(TMsgKind::Confirmation, "Ukončiť program?",
                                      {TMsgButton::Yes, TMsgButton::No}) == TMsgButton::Yes;
}

void TfUpdMain::bbKoniecClick() {
    close();
}

void TfUpdMain::pRefresh() {
    // The refresh's messages are centred on the screen.
    const std::unique_ptr<TMessages> messages = messagesMaker(nullptr);
    TRefreshContext context{folders, hiddenRun_, data_, *messages, *this, Zatvor, SrvInfOdo};
    qel::pRefresh(context);
    // The refresh lays out the three lists itself; the raw tables open without a layout.
    fPage(TPage::Ide)->pTableOpened();
    fPage(TPage::Upd)->pTableOpened();
    // A failed refresh closes the window at its next repaint: make sure one comes.
    if (Zatvor) update();
}

void TfUpdMain::pTablesClosing() {
    for (TPage page : kAllPages)
        fPage(page)->pDetach();
}

void TfUpdMain::pPageCaptionSet(TPage page, const std::string& caption) {
    PageControl->setTabText(static_cast<int>(page), QString::fromStdString(caption));
}

void TfUpdMain::pGridLayout(TPage page) {
    fPage(page)->pTableOpened();
}

void TfUpdMain::pRaiseRequested() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

} // namespace qel
