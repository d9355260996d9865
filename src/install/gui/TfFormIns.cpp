#include "install/gui/TfFormIns.h"

#include "common/gui/MessageDlg.h"
#include "common/gui/PlainText.h"
#include "common/gui/WindowFont.h"
#include "install/NotesDocument.h"
#include "install/NotesLink.h"
#include "install/ReportSend.h"
#include "install/ViewablePage.h"
#include "install/WorkFolder.h"
#include "install/gui/FormInsDownload.h"
#include "install/gui/NotesFetcher.h"
#include "install/gui/NotesView.h"
#include "platform/Debugger.h"
#include "platform/gui/DesktopShellOpener.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace qel {

namespace {

// "nn:ss:zzz": minutes of the hour, seconds, milliseconds.
QString fElapsedText(const QDateTime& from, const QDateTime& to) {
    const qint64 ms = std::max<qint64>(0, from.msecsTo(to));
    return QStringLiteral("%1:%2:%3")
        .arg((ms / 60000) % 60, 2, 10, QLatin1Char('0'))
        .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

TfFormIns::TfFormIns(QWidget* owner) : QDialog(owner) {
    setFont(fWindowFont());
    pComponentsBuild();
    resize(784, 461);
    connect(bbImport, &QPushButton::clicked, this, &TfFormIns::bbImportClick);
    connect(bbRefresh, &QPushButton::clicked, this, &TfFormIns::bbRefreshClick);
    connect(bbKoniec, &QPushButton::clicked, this, &TfFormIns::bbKoniecClick);
    // bbKoniec is the window's cancel button: Escape presses it (and does nothing while it is disabled).
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, bbKoniec, &QPushButton::click);
    connect(WebBrowserFinal, &QTextBrowser::anchorClicked, this, &TfFormIns::WebBrowserFinalBeforeNavigate);
    connect(WebBrowserFinal, &QTextBrowser::highlighted, this, &TfFormIns::WebBrowserFinalStatusTextChange);
    FormCreate();
}

TfFormIns::~TfFormIns() {
    // Stops a fetch whose result would arrive at a destroyed window.
    delete fetcher_;
    fetcher_ = nullptr;
}

void TfFormIns::pShowModal() {
    exec();
}

void TfFormIns::FormCreate() {
    KoniecStartu = false;
    yOdoRes.clear();
    Errors.clear();
    bbRefresh->setEnabled(false);
    setWindowTitle(QStringLiteral("Aktualizácia agendy ..."));
    StatusBarWeb->setText(QStringLiteral("  Čakajte, prebieha načítanie súborov ..."));
    StatusBarImpPanels[0]->setText(QStringLiteral("  Spustite inštaláciu ..."));
    ListBox.clear();
    PageControl->setCurrentWidget(tsWebFinal);
}

void TfFormIns::showEvent(QShowEvent* event) {
    if (!shown_) move(fCenteredTopLeft(fCentringArea(parentWidget()), size()));
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TfFormIns::FormShow() {
    // The caller fills the fields after construction; the fetches need the settings among them.
    fetcher_ = new TNotesFetcher(process.webSettings.CaFile, this);
    PageControl->setTabText(PageControl->indexOf(tsWebFinal), QString::fromStdString(x.xNam + " v" + x.xVer));
    pPlainTextSet(*StatusBarImpPanels[1], QString::fromStdString("  Inštalačný súbor " + x.xFil));
    c1 = QDateTime::currentDateTime();
    pLoadTheWebPage(false);
}

void TfFormIns::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TfFormIns::FormResize() {
    StatusBarImpPanels[0]->setFixedWidth(std::max(0, StatusBarImp->width() - 350));
}

TNotesValues TfFormIns::fNotesValues() const {
    return {process.webSettings.WebBase,
            x.xNam,
            x.xWeb,
            x.xWeo,
            x.xIde,
            x.xVer,
            x.xRei,
            x.xRev,
            x.xExc,
            x.xpIde,
            x.xpVer};
}

std::string TfFormIns::fNotesPagePath() const {
    return qel::fNotesPagePath(process.programFolder);
}

void TfFormIns::pLoadTheWebPage(bool Page01) {
    QWidget* page = Page01 ? tsWebOld : tsWebAkt;
    const std::string& path = Page01 ? x.xWeo : x.xWeb;
    if (!path.empty()) {
        PageControl->setCurrentWidget(page);
        const std::string url = process.webSettings.WebBase + path;
        const TNotesBrowser browser = Page01 ? TNotesBrowser::Old : TNotesBrowser::Akt;
        fetcher_->pPageFetch(url, [this, browser, url](TNotesFetched fetched) {
            pPageFetched(browser, url, fetched.loaded, fetched.document);
        });
    } else if (Page01) {
        pHtmlModify(2, TNotesDocument());
    }
    PageControl->setTabVisible(PageControl->indexOf(page), false);
}

void TfFormIns::pPageFetched(TNotesBrowser browser, const std::string& url, bool loaded,
                             const TNotesDocument& document) {
    // A failed fetch completes with the empty document, as a browser completes its error page.
    if (!loaded) pNavigateError(browser, url);
    pHtmlModify(browser == TNotesBrowser::Akt ? 0 : 1, document);
}

void TfFormIns::pHtmlModify(int Page01, const TNotesDocument& document) {
    if (Page01 != 0 && Page01 != 1) {
        pFinalPageShow({});
        return;
    }
    const TNotesValues values = fNotesValues();
    TSectionWalk walk(values, Page01, ListBox);
    walk.pDocumentWalk(document);
    if (Page01 == 0) {
        if (fNextAfterCurrentPage(values, walk, ListBox.size()) == TNotesNext::OlderPage) {
            pLoadTheWebPage(true);
            return;
        }
        PageControl->setTabVisible(PageControl->indexOf(tsWebOld), false);
    }
    pFinalPageShow(walk.fLastShownVersion());
}

void TfFormIns::pFinalPageShow(const std::string& lastShownVersion) {
    const TFinalPage shown =
        fFinalPageShow(fNotesValues(), process.programFolder, ListBox, lastShownVersion, Errors, Nav);
    PageControl->setTabText(PageControl->indexOf(tsWebFinal), QString::fromStdString(shown.caption));
    if (!shown.notesShown) bbRefresh->setEnabled(false);
    pFinalNavigate(shown.page);
    c2 = QDateTime::currentDateTime();
    s = fElapsedText(c1, c2);
    if (fDebuggerAttached()) setWindowTitle(s);
}

void TfFormIns::ShowHtml_Error() {
    showingError_ = true;
    pFinalNavigate(fErrorPageShow(process.programFolder, Errors));
    showingError_ = false;
}

void TfFormIns::pNavigateError(TNotesBrowser browser, const std::string& url) {
    if (fNavigateError(browser, url, KoniecStartu, Errors, Nav)) ShowHtml_Error();
}

void TfFormIns::pFinalNavigate(const TLocalPage& page) {
    const QString html = QString::fromStdString(page.html);
    const QString path = QString::fromStdString(page.path);
    const std::vector<std::string> missing = WebBrowserFinal->fImagesMissing(html);
    // One fetch at a time: a page shown while another one's images load goes without its own.
    if (!missing.empty() && fetcher_ && !fetcher_->fRunning()) {
        fetcher_->pImagesFetch(missing, [this, html, path, missing](TNotesFetcher::TImages images) {
            WebBrowserFinal->pImagesAdd(images, missing);
            pFinalShow(html, path);
        });
        return;
    }
    pFinalShow(html, path);
}

void TfFormIns::pFinalShow(const QString& html, const QString& path) {
    if (WebBrowserFinal->fHtmlShow(html, path)) {
        WebBrowserFinalDocumentComplete();
        return;
    }
    // Nested too deep for the view to lay out: a page that did not load. The error page stands in,
    // as for a notes page that could not be written (never for itself).
    if (showingError_) return;
    const bool started = KoniecStartu;
    pNavigateError(TNotesBrowser::Final, path.isEmpty() ? fNotesPagePath() : path.toStdString());
    if (!started) ShowHtml_Error();
}

void TfFormIns::pFinalNavigateFile(const std::string& path) {
    if (std::optional<std::string> html = fViewablePageRead(path))
        pFinalNavigate(TLocalPage{path, std::move(*html)});
    else
        pNavigateError(TNotesBrowser::Final, path);
}

void TfFormIns::WebBrowserFinalDocumentComplete() {
    StatusBarWeb->setText(QStringLiteral("  Načítanie údajov dokončené ..."));
    bbRefresh->setEnabled(true);
    KoniecStartu = true;
}

void TfFormIns::WebBrowserFinalBeforeNavigate(const QUrl& url) {
    if (url.isRelative() && url.path().isEmpty() && url.hasFragment()) {
        WebBrowserFinal->scrollToAnchor(url.fragment());
        return;
    }
    // The sections were written for the maker's site: a link without a host leads there, where it
    // was meant to, not to the disk beside the local notes page.
    const QUrl target =
        url.isRelative() ? QUrl(QString::fromStdString(process.webSettings.WebBase)).resolved(url) : url;
    const std::string address = target.toString().toStdString();
    // Of the disk, the view shows only our own pages and the work folder; any other local file
    // leaves the window like a web address, and the desktop refuses it.
    if (target.isLocalFile() || target.toString().contains(QLatin1Char('\\'))) {
        const std::string path =
            (target.isLocalFile() ? target.toLocalFile() : target.toString()).toStdString();
        if (fViewableLocalPath(process.programFolder, path)) {
            pFinalNavigateFile(path);
            return;
        }
    }
    Nav += fLinkTrailCode(address);
    TDesktopShellOpener desktop;
    // Whether the desktop could open it is not asked: the link has left the window either way.
    (shellOpener ? *shellOpener : static_cast<TShellOpener&>(desktop)).fShellOpen(address);
}

void TfFormIns::WebBrowserFinalStatusTextChange(const QUrl& link) {
    pPlainTextSet(*StatusBarWeb, link.toString());
}

void TfFormIns::bbRefreshClick() {
    const std::string path = fNotesPagePath();
    std::error_code unreadable;
    if (std::filesystem::exists(path, unreadable))
        pFinalNavigateFile(path);
    else
        fMessageDlgCenter(WebBrowserFinal, "Súbor " + path + " neexistuje!", TMsgKind::Error,
                          {TMsgButton::Ok});
}

void TfFormIns::bbKoniecClick() {
    close();
}

void TfFormIns::bbImportClick() {
    if (!import_) {
        TInstallInputs inputs;
        inputs.programFolder = process.programFolder;
        inputs.source = process.webSettings.WebBase + x.xFil;
        inputs.xAge = x.xAge;
        inputs.xVer = x.xVer;
        inputs.access.trust.caFile = process.webSettings.CaFile;
        inputs.access.sigKey = process.webSettings.SigKey;
        import_ = std::make_unique<TFormInsDownload>(
            this, TInstallWidgets{this, StatusBarImpPanels[0], StatusBarImp, Gauge}, [this] { close(); },
            std::move(inputs), Nav);
    }
    import_->bbImportClick();
}

void TfFormIns::done(int result) {
    // Refused at once rather than waited for on the window's thread (the close box of a disabled
    // window still arrives); the user closes once the unpacking has ended.
    if (import_ && !import_->fCanClose()) return;
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

void TfFormIns::FormClose() {
    // A fetch still running is cut off first; its result never reaches the closing window.
    delete fetcher_;
    fetcher_ = nullptr;
    // An installation step still running stops before the report tells what happened.
    if (import_) import_->pCancel();
    const bool setupRunsOn = import_ && import_->fState() == TInstallState::SetupRunsOn;
    // Its status line is shown while the report is sent, not only after.
    if (setupRunsOn) StatusBarImpPanels[0]->repaint();
    pOdoslanie();
    // Without a program folder there is no work folder, and a relative path must not be removed.
    // A setup still running keeps its folder.
    if (process.programFolder.empty() || setupRunsOn) return;
    TQtMessages messages(this);
    // Another copy's installation in the same folder keeps its work folder.
    fWorkFolderCloseRemove(process.programFolder, import_ ? import_->fInstallLock() : nullptr, messages);
}

void TfFormIns::pOdoslanie() {
    TReportInputs inputs;
    static_cast<TComputerTexts&>(inputs) = process;
    inputs.xInfOdo = x.xInfOdo;
    inputs.xAge = x.xAge;
    inputs.xIde = x.xIde;
    inputs.xVer = x.xVer;
    inputs.xDat = x.xDat;
    inputs.xExc = x.xExc;
    inputs.Nav = Nav;
    inputs.OrgIde = process.OrgIde;
    inputs.OrgNam = process.OrgNam;
    yOdoRes = fOdoslanie(inputs, process.webSettings);
}

} // namespace qel
