#pragma once
// The installation window: shows the release notes of the versions an update brings (put together
// by TNotesAssembly from the maker's pages, fetched on a worker), leads clicked links where they
// belong, records what happens in the event trail Nav, and when it closes hands the installation
// report to a step of its own and removes its work folder.
#include "install/NotesAssembly.h"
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

class TFormInsDownload;
class TNotesFetcher;
class TNotesView;
struct TFormInsProbe;

// The input fields are TFormInsWindow::x, named in full here: QWidget::x() is the position.
class TfFormIns final : public QDialog, public TFormInsWindow, private TNotesWindow {
    Q_OBJECT
  public:
    // owner: the window this one is centred over and belongs to.
    explicit TfFormIns(QWidget* owner, TInstallPlatform platform = {});
    ~TfFormIns() override;

    void pShowModal() override;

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
    // TNotesWindow
    void pPageFetch(TNotesBrowser browser, const std::string& url) override;
    void pPageFront(TNotesBrowser browser) override;
    void pPageHide(TNotesBrowser browser) override;
    // The visible view: shows a local page, after its remote images have been fetched.
    void pFinalNavigate(const TLocalPage& page) override;
    void pFinalPageShow(const TFinalPage& shown) override;

    QWidget* fPageOf(TNotesBrowser browser) const;
    // Shows html in the view, or tells the assembly that the view refused it.
    void pFinalShow(const QString& html, const QString& path);
    void pFinalNavigateFile(const std::string& path);
    void WebBrowserFinalDocumentComplete();
    void WebBrowserFinalBeforeNavigate(const QUrl& url);
    void WebBrowserFinalStatusTextChange(const QUrl& link);

    void bbRefreshClick();
    void bbKoniecClick();
    void pOdoslanie();

    std::string fNotesPagePath() const;

    const TInstallPlatform platform_;
    // The port of the window's messages (the platform's, or boxes centred over the window), and
    // that of the refresh, whose box is centred over the notes view.
    std::unique_ptr<TMessages> ownMessages_, ownViewMessages_;
    TMessages* messages_ = nullptr;
    TMessages* viewMessages_ = nullptr;

    std::string Nav;
    QDateTime c1, c2;
    QString s; // c2 - c1 as "nn:ss:zzz"

    // Made when the window is shown: they need the fields the caller fills after construction.
    std::unique_ptr<TNotesAssembly> notes_;
    // Gone once the window closes, with the fetch it ran.
    std::unique_ptr<TNotesFetcher> fetcher_;
    // Made by the first press; lives as long as the window, since the window may close from inside
    // one of its own steps.
    std::unique_ptr<TFormInsDownload> import_;
    bool shown_ = false;
    bool closed_ = false;
};

} // namespace qel
