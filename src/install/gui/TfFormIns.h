#pragma once
// The installation window: assembles the release notes of the versions an update brings from the
// maker's notes pages (fetched on a worker, walked here), shows them, records what happens in the
// event trail Nav, and sends the installation report and removes its work folder when it closes.
#include "install/NotesPage.h"
#include "install/NotesSections.h"
#include "install/gui/FormInsWindow.h"

#include <QDateTime>
#include <QDialog>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace qel {

class TNotesDocument;
class TFormInsDownload;
class TNotesFetcher;
class TNotesView;
struct TFormInsProbe;

class TfFormIns final : public QDialog, public TFormInsWindow {
    Q_OBJECT
  public:
    // owner: the window this one is centred over and belongs to.
    explicit TfFormIns(QWidget* owner);
    ~TfFormIns() override;

    void pShowModal() override;
    // The input fields, not QWidget's position.
    using TFormInsWindow::x;

    // Components.
    QTabWidget* PageControl = nullptr;
    QWidget* tsWebAkt = nullptr; // the current versions' page while it loads
    QWidget* tsWebOld = nullptr; // the older versions' page while it loads
    QWidget* tsWebFinal = nullptr;
    TNotesView* WebBrowserFinal = nullptr;
    QLabel* StatusBarWeb = nullptr;
    QWidget* PanelKoniec = nullptr;
    QPushButton* bbImport = nullptr;
    QPushButton* bbRefresh = nullptr;
    QProgressBar* Gauge = nullptr;
    QPushButton* bbKoniec = nullptr;
    // Panel 0: the window's status line; panel 1: the installation file.
    QStatusBar* StatusBarImp = nullptr;
    std::array<QLabel*, 2> StatusBarImpPanels{};
    // The page buffer: the taken sections, one per line.
    std::vector<std::string> ListBox;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Every way of closing ends here (bbKoniec, Escape, the close box, the installation's end);
    // refused while the package is unpacked.
    void done(int result) override;

  private slots:
    void bbImportClick();

  private:
    friend struct TFormInsProbe; // tests read the private fields

    void pComponentsBuild();
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormClose();

    TNotesValues fNotesValues() const;
    void pLoadTheWebPage(bool Page01);
    // Page01 0 or 1: document is the loaded current or older page; any other value only finishes.
    void pHtmlModify(int Page01, const TNotesDocument& document);
    void pFinalPageShow(const std::string& lastShownVersion);
    void ShowHtml_Error();
    // The hidden browsers' fetch has ended: navigate error when nothing loaded, then document complete.
    void pPageFetched(TNotesBrowser browser, const std::string& url, bool loaded,
                      const TNotesDocument& document);
    void pNavigateError(TNotesBrowser browser, const std::string& url);

    // The visible view: shows a local page, after its remote images have been fetched.
    void pFinalNavigate(const TLocalPage& page);
    // Shows html in the view, or records the final view's navigate error when the view refuses it.
    void pFinalShow(const QString& html, const QString& path);
    void pFinalNavigateFile(const std::string& path);
    void WebBrowserFinalDocumentComplete();
    void WebBrowserFinalBeforeNavigate(const QUrl& url);
    void WebBrowserFinalStatusTextChange(const QUrl& link);

    void bbRefreshClick();
    void bbKoniecClick();
    void pOdoslanie();

    std::string fNotesPagePath() const;

    std::string Errors;
    std::string Nav;
    bool KoniecStartu = false;
    QDateTime c1, c2;
    QString s; // c2 - c1 as "nn:ss:zzz"

    TNotesFetcher* fetcher_ = nullptr;
    // Made by the first press; lives as long as the window, since the window may close from inside
    // one of its own steps.
    std::unique_ptr<TFormInsDownload> import_;
    bool shown_ = false;
    bool showingError_ = false; // ShowHtml_Error is putting the error page on view
    bool closed_ = false;
};

} // namespace qel
