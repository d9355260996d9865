/*
 * Drives the notes pages through a chain of window calls and their answers. The walk over the
 * current page fills the shared page buffer and decides whether the older page is fetched, whose
 * walk appends to the same buffer before the final page is built from it. A failed fetch takes the
 * same path with an empty document.
 */
#include "install/NotesAssembly.h"

#include "install/NotesDocument.h"

#include <utility>

namespace qel {

TNotesAssembly::TNotesAssembly(TNotesValues values, std::string programFolder, TNotesWindow& window,
                               std::string& nav, std::vector<std::string>& pageBuffer)
    : values_(std::move(values)), programFolder_(std::move(programFolder)), window_(window), Nav(nav),
      ListBox(pageBuffer) {}

void TNotesAssembly::pLoadTheWebPage(bool Page01) {
    const TNotesBrowser browser = Page01 ? TNotesBrowser::Old : TNotesBrowser::Akt;
    const std::string& path = Page01 ? values_.xWeo : values_.xWeb;
    if (!path.empty()) {
        window_.pPageFront(browser);
        window_.pPageFetch(browser, values_.webBase + path);
    } else if (Page01) {
        pHtmlModify(2, TNotesDocument());
    }
    window_.pPageHide(browser);
}

void TNotesAssembly::pPageFetched(TNotesBrowser browser, const std::string& url, bool loaded,
                                  const TNotesDocument& document) {
    // A failed fetch completes with the empty document, as a browser completes its error page.
    if (!loaded) pNavigateError(browser, url);
    // Runs after the error handling, because the final page is built from Errors too.
    pHtmlModify(browser == TNotesBrowser::Akt ? 0 : 1, document);
}

void TNotesAssembly::pHtmlModify(int Page01, const TNotesDocument& document) {
    if (Page01 != 0 && Page01 != 1) {
        // Reached with 2 when there is no older page to fetch: nothing is walked, and the final
        // page uses what the buffer already holds.
        pFinalPageShow({});
        return;
    }
    TSectionWalk walk(values_, Page01, ListBox);
    walk.pDocumentWalk(document);
    if (Page01 == 0) {
        if (fNextAfterCurrentPage(values_, walk, ListBox.size()) == TNotesNext::OlderPage) {
            pLoadTheWebPage(true);
            return;
        }
        window_.pPageHide(TNotesBrowser::Old);
    }
    pFinalPageShow(walk.fLastShownVersion());
}

void TNotesAssembly::pFinalPageShow(const std::string& lastShownVersion) {
    window_.pFinalPageShow(fFinalPageShow(values_, programFolder_, ListBox, lastShownVersion, Errors, Nav));
}

void TNotesAssembly::ShowHtml_Error() {
    // Set only for the length of the call, so a refusal of the error page arriving within it does
    // not show that page again.
    showingError_ = true;
    window_.pFinalNavigate(fErrorPageShow(programFolder_, Errors));
    showingError_ = false;
}

void TNotesAssembly::pNavigateError(TNotesBrowser browser, const std::string& url) {
    if (fNavigateError(browser, url, KoniecStartu, Errors, Nav)) ShowHtml_Error();
}

void TNotesAssembly::pFinalRefused(const std::string& path) {
    // The error page stands in, as for a notes page that could not be written (never for itself).
    if (showingError_) return;
    // Read before pNavigateError, which may show the error page: a view that completes it within
    // that call sets KoniecStartu.
    const bool started = KoniecStartu;
    pNavigateError(TNotesBrowser::Final, path.empty() ? fNotesPagePath(programFolder_) : path);
    if (!started) ShowHtml_Error();
}

} // namespace qel
