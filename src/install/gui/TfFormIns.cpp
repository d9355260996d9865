#include "install/gui/TfFormIns.h"

#include "common/gui/MessageDlg.h"
#include "common/gui/PlainText.h"
#include "common/gui/WindowFont.h"
#include "install/NotesDocument.h"
#include "install/NotesLink.h"
#include "install/ViewablePage.h"
#include "install/WorkFolder.h"
#include "install/gui/FormInsDownload.h"
#include "install/gui/NotesFetcher.h"
#include "install/gui/NotesView.h"
#include "install/gui/ReportStep.h"
#include "platform/Debugger.h"
#include "platform/gui/DesktopShellOpener.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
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

TfFormIns::TfFormIns(QWidget* owner, TInstallPlatform platform) : QDialog(owner), platform_(platform) {
    setFont(fWindowFont());
    pComponentsBuild();
    messages_ = platform_.messages;
    viewMessages_ = platform_.messages;
    if (!messages_) {
        ownMessages_ = std::make_unique<TQtMessages>(this);
        ownViewMessages_ = std::make_unique<TQtMessages>(WebBrowserFinal);
        messages_ = ownMessages_.get();
        viewMessages_ = ownViewMessages_.get();
    }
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

TfFormIns::~TfFormIns() = default;

void TfFormIns::pShowModal() {
    exec();
}

void TfFormIns::FormCreate() {
    yOdoRes.clear();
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
    const TFormInsArgs& x = TFormInsWindow::x;
    fetcher_ = std::make_unique<TNotesFetcher>(process.webSettings.CaFile);
    notes_ = std::make_unique<TNotesAssembly>(fNotesValues(), process.programFolder,
                                              static_cast<TNotesWindow&>(*this), Nav, ListBox);
    PageControl->setTabText(PageControl->indexOf(tsWebFinal), QString::fromStdString(x.xNam + " v" + x.xVer));
    pPlainTextSet(*StatusBarImpPanels[1], QString::fromStdString("  Inštalačný súbor " + x.xFil));
    c1 = QDateTime::currentDateTime();
    notes_->pStart();
}

void TfFormIns::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TfFormIns::FormResize() {
    StatusBarImpPanels[0]->setFixedWidth(std::max(0, StatusBarImp->width() - 350));
}

TNotesValues TfFormIns::fNotesValues() const {
    const TFormInsArgs& x = TFormInsWindow::x;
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

QWidget* TfFormIns::fPageOf(TNotesBrowser browser) const {
    switch (browser) {
    case TNotesBrowser::Akt:
        return tsWebAkt;
    case TNotesBrowser::Old:
        return tsWebOld;
    case TNotesBrowser::Final:
        break;
    }
    return tsWebFinal;
}

void TfFormIns::pPageFetch(TNotesBrowser browser, const std::string& url) {
    if (!fetcher_) return;
    fetcher_->pPageFetch(url, this, [this, browser, url](TNotesFetched fetched) {
        notes_->pPageFetched(browser, url, fetched.loaded, fetched.document);
    });
}

void TfFormIns::pPageFront(TNotesBrowser browser) {
    PageControl->setCurrentWidget(fPageOf(browser));
}

void TfFormIns::pPageHide(TNotesBrowser browser) {
    PageControl->setTabVisible(PageControl->indexOf(fPageOf(browser)), false);
}

void TfFormIns::pFinalPageShow(const TFinalPage& shown) {
    PageControl->setTabText(PageControl->indexOf(tsWebFinal), QString::fromStdString(shown.caption));
    if (!shown.notesShown) bbRefresh->setEnabled(false);
    pFinalNavigate(shown.page);
    c2 = QDateTime::currentDateTime();
    s = fElapsedText(c1, c2);
    if (fDebuggerAttached()) setWindowTitle(s);
}

void TfFormIns::pFinalNavigate(const TLocalPage& page) {
    const QString html = QString::fromStdString(page.html);
    const QString path = QString::fromStdString(page.path);
    const std::vector<std::string> missing = WebBrowserFinal->fImagesMissing(html);
    // One fetch at a time: a page shown while another one's images load goes without its own.
    if (!missing.empty() && fetcher_ && !fetcher_->fRunning()) {
        fetcher_->pImagesFetch(missing, this, [this, html, path, missing](TNotesFetcher::TImages images) {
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
    // Nested too deep for the view to lay out: a page that did not load.
    notes_->pFinalRefused(path.toStdString());
}

void TfFormIns::pFinalNavigateFile(const std::string& path) {
    if (std::optional<std::string> html = fViewablePageRead(path))
        pFinalNavigate(TLocalPage{path, std::move(*html)});
    else
        notes_->pNavigateError(TNotesBrowser::Final, path);
}

void TfFormIns::WebBrowserFinalDocumentComplete() {
    StatusBarWeb->setText(QStringLiteral("  Načítanie údajov dokončené ..."));
    bbRefresh->setEnabled(true);
    notes_->pFinalComplete();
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
        viewMessages_->pError("Súbor " + path + " neexistuje!");
}

void TfFormIns::bbKoniecClick() {
    close();
}

void TfFormIns::bbImportClick() {
    if (!import_) {
        const TFormInsArgs& x = TFormInsWindow::x;
        TInstallInputs inputs;
        inputs.programFolder = process.programFolder;
        inputs.source = process.webSettings.WebBase + x.xFil;
        inputs.xAge = x.xAge;
        inputs.xVer = x.xVer;
        inputs.access.trust.caFile = process.webSettings.CaFile;
        inputs.access.sigKey = process.webSettings.SigKey;
        import_ = std::make_unique<TFormInsDownload>(
            TInstallWidgets{this, StatusBarImpPanels[0], StatusBarImp, Gauge}, [this] { close(); },
            std::move(inputs), Nav, platform_, *messages_);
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
    fetcher_.reset();
    // An installation step still running stops before the report tells what happened.
    if (import_) import_->pCancel();
    pOdoslanie();
    // Without a program folder there is no work folder, and a relative path must not be removed.
    // A setup still running keeps its folder.
    if (process.programFolder.empty() || (import_ && import_->fSetupRunsOn())) return;
    // Another copy's installation in the same folder keeps its work folder.
    fWorkFolderCloseRemove(process.programFolder, import_ ? import_->fInstallLock() : nullptr, *messages_);
}

void TfFormIns::pOdoslanie() {
    const TFormInsArgs& x = TFormInsWindow::x;
    // Nothing is sent: yOdoRes stays empty.
    if (!x.xInfOdo) return;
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
    // The outcome reaches this window while it exists, and the owner's callback while the owner
    // exists (the application, for a window without owner).
    QObject* const context =
        parentWidget() ? static_cast<QObject*>(parentWidget()) : QCoreApplication::instance();
    pReportSend(std::move(inputs), process.webSettings, context,
                [window = QPointer<TfFormIns>(this), notify = onReportEnd](const std::string& outcome) {
                    if (window) window->yOdoRes = outcome;
                    if (notify) notify(outcome);
                });
}

} // namespace qel
