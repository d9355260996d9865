#pragma once
// The release notes of the installation window, without the window: which notes page is fetched
// when, what each loaded page adds to the page buffer, when the version-notes page or the error
// page goes on view, and what a page that did not load leaves in the errors and the event trail.
#include "install/NotesPage.h"
#include "install/NotesSections.h"

#include <string>
#include <vector>

namespace qel {

class TNotesDocument;

// What the assembly asks of the window. Called on the window's thread.
class TNotesWindow {
  public:
    virtual ~TNotesWindow() = default;
    // Fetches url for a hidden browser (Akt or Old) and answers with TNotesAssembly::pPageFetched.
    virtual void pPageFetch(TNotesBrowser browser, const std::string& url) = 0;
    // The hidden browser's page: brought to the front while it loads, hidden once asked.
    virtual void pPageFront(TNotesBrowser browser) = 0;
    virtual void pPageHide(TNotesBrowser browser) = 0;
    // Puts a local page on the visible view; the view answers with pFinalComplete or pFinalRefused.
    virtual void pFinalNavigate(const TLocalPage& page) = 0;
    // The version-notes page (or the error page in its place) has been put together: its caption,
    // the refresh button disabled when no notes stand on it, and its page on view as pFinalNavigate.
    virtual void pFinalPageShow(const TFinalPage& shown) = 0;
};

class TNotesAssembly {
  public:
    // Nav and pageBuffer: the window's event trail and page buffer (ListBox), appended to.
    TNotesAssembly(TNotesValues values, std::string programFolder, TNotesWindow& window, std::string& Nav,
                   std::vector<std::string>& pageBuffer);
    TNotesAssembly(const TNotesAssembly&) = delete;
    TNotesAssembly& operator=(const TNotesAssembly&) = delete;

    // The window is shown: the current versions' page is fetched (nothing happens without one).
    void pStart() { pLoadTheWebPage(false); }
    // A hidden browser's fetch has ended; a failed fetch brings the empty document.
    void pPageFetched(TNotesBrowser browser, const std::string& url, bool loaded,
                      const TNotesDocument& document);
    // The visible view has completed a page.
    void pFinalComplete() { KoniecStartu = true; }
    // The visible view refused the page at path (nested too deep to lay out): a page that did not load.
    void pFinalRefused(const std::string& path);
    // A page of the visible view (a clicked local link, the refresh) could not be read.
    void pNavigateError(TNotesBrowser browser, const std::string& url);

    bool fKoniecStartu() const { return KoniecStartu; }
    const std::string& fErrors() const { return Errors; }

  private:
    void pLoadTheWebPage(bool Page01);
    // Page01 0 or 1: document is the loaded current or older page; any other value only finishes.
    void pHtmlModify(int Page01, const TNotesDocument& document);
    void pFinalPageShow(const std::string& lastShownVersion);
    void ShowHtml_Error();

    const TNotesValues values_;
    const std::string programFolder_;
    TNotesWindow& window_;
    std::string& Nav;
    std::vector<std::string>& ListBox;
    std::string Errors;
    bool KoniecStartu = false;
    bool showingError_ = false; // ShowHtml_Error is putting the error page on view
};

} // namespace qel
