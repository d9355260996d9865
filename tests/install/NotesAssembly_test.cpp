// The notes of the installation window without the window: which page is fetched when, what the
// visible view is given, and what a page that did not load leaves behind.
#include "install/NotesAssembly.h"

#include "install/NotesDocument.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qel {
namespace {

// The window as the assembly sees it: every request written down as one line.
class TRecordingNotesWindow final : public TNotesWindow {
  public:
    void pPageFetch(TNotesBrowser browser, const std::string& url) override {
        calls.push_back(fName(browser) + " fetch " + url);
    }
    void pPageFront(TNotesBrowser browser) override { calls.push_back(fName(browser) + " front"); }
    void pPageHide(TNotesBrowser browser) override { calls.push_back(fName(browser) + " hide"); }
    void pFinalNavigate(const TLocalPage& page) override {
        calls.push_back("show " + page.path);
        // As the view does with a page nested too deep for it, on the spot.
        if (refuse) assembly->pFinalRefused(page.path);
    }
    void pFinalPageShow(const TFinalPage& shown) override {
        calls.push_back("caption " + shown.caption + (shown.notesShown ? "" : " (error page)"));
        pFinalNavigate(shown.page);
    }

    std::vector<std::string> calls;
    TNotesAssembly* assembly = nullptr;
    bool refuse = false;

  private:
    static std::string fName(TNotesBrowser browser) {
        return browser == TNotesBrowser::Akt ? "akt" : browser == TNotesBrowser::Old ? "old" : "final";
    }
};

std::string fSections(const std::vector<std::string>& versions) {
    std::string html = "<html><body>";
    for (const std::string& version : versions)
        html += "<div id=\"v" + version + "\" class=\"section mcb-section mcb-section\"><h2>" + version +
                "</h2></div>";
    return html + "</body></html>";
}

// ROB10 from 14.0.1.0 to 14.0.1.5 with 14.0.1.2 installed.
struct TAssembly {
    TAssembly() {
        values = {"https://www.qel.sk/",
                  "Robot",
                  "rob/akt",
                  "rob/old",
                  "ROB10",
                  "14015",
                  "ROB10",
                  "14010",
                  "20",
                  "ROB10",
                  "14012"};
    }
    TNotesAssembly& fMade() {
        made.emplace(values, dir.folder(), window, Nav, pageBuffer);
        window.assembly = &*made;
        return *made;
    }
    void pFetched(TNotesBrowser browser, const std::string& url, const std::string& html) {
        made->pPageFetched(browser, url, true, TNotesDocument::fParse(html, "utf-8"));
    }

    test::TTempDir dir;
    TNotesValues values;
    TRecordingNotesWindow window;
    std::string Nav;
    std::vector<std::string> pageBuffer;
    std::optional<TNotesAssembly> made;
};

TEST(NotesAssembly, CurrentPageThenOlderPageMakeTheNotesPage) {
    TAssembly a;
    a.fMade().pStart();
    EXPECT_EQ(a.window.calls,
              (std::vector<std::string>{"akt front", "akt fetch https://www.qel.sk/rob/akt", "akt hide"}));

    // Only a version newer than the offered one: the older page is asked for.
    a.window.calls.clear();
    a.pFetched(TNotesBrowser::Akt, "https://www.qel.sk/rob/akt", fSections({"14016"}));
    EXPECT_EQ(a.window.calls,
              (std::vector<std::string>{"old front", "old fetch https://www.qel.sk/rob/old", "old hide"}));

    a.window.calls.clear();
    a.pFetched(TNotesBrowser::Old, "https://www.qel.sk/rob/old",
               fSections({"14015", "14014", "14013", "14012"}));
    EXPECT_EQ(a.window.calls, (std::vector<std::string>{"caption Popis - Robot v14015 .. v14013",
                                                        "show " + a.dir.folder() + "qel_ver.html"}));
    EXPECT_EQ(a.pageBuffer.size(), 3u);
    EXPECT_TRUE(a.dir.exists("qel_ver.html"));
    EXPECT_FALSE(a.made->fKoniecStartu());
    a.made->pFinalComplete();
    EXPECT_TRUE(a.made->fKoniecStartu());
    EXPECT_EQ(a.Nav, "");
}

TEST(NotesAssembly, WithoutCurrentPageNothingIsAskedFor) {
    TAssembly a;
    a.values.xWeb.clear();
    a.fMade().pStart();
    EXPECT_EQ(a.window.calls, std::vector<std::string>{"akt hide"});
}

TEST(NotesAssembly, PagesThatDidNotLoadLeadToTheErrorPage) {
    TAssembly a;
    a.values.xWeo.clear();
    a.fMade().pStart();
    a.window.calls.clear();
    a.made->pPageFetched(TNotesBrowser::Akt, "https://www.qel.sk/rob/akt", false, TNotesDocument());
    EXPECT_EQ(a.Nav, "e01");
    EXPECT_EQ(a.made->fErrors(),
              "Chyba pri načítaní stránky aktuálnych verzií https://www.qel.sk/rob/akt ...");
    EXPECT_EQ(a.window.calls,
              (std::vector<std::string>{"old hide", "caption Popis - Robot v14015 (error page)",
                                        "show " + a.dir.folder() + "qel_ver_err.html"}));

    // The view refuses a page, and then the error page that stands in for it: that refusal is not
    // offered the error page again.
    a.window.calls.clear();
    a.window.refuse = true;
    a.made->pFinalRefused(a.dir.folder() + "qel_ver.html");
    a.window.refuse = false;
    EXPECT_EQ(a.Nav, "e01e03");
    EXPECT_EQ(a.window.calls, std::vector<std::string>{"show " + a.dir.folder() + "qel_ver_err.html"});

    // Once a page has completed, a link the view cannot show replaces the errors so far.
    a.made->pFinalComplete();
    a.window.calls.clear();
    a.made->pNavigateError(TNotesBrowser::Final, a.dir.folder() + "TEMP/chyba.html");
    EXPECT_EQ(a.Nav, "e01e03e04");
    EXPECT_EQ(a.made->fErrors(), "Chyba pri načítaní odkazu " + a.dir.folder() + "TEMP/chyba.html ...");
    EXPECT_EQ(a.window.calls, std::vector<std::string>{"show " + a.dir.folder() + "qel_ver_err.html"});
}

} // namespace
} // namespace qel
