/*
 * Runs the complete refresh on a suite of agendas laid out on disk and checks what it leaves
 * behind: the stored count, the table files, which tables are open, and the captions and layouts
 * asked of the window. The fixture builds the suite, pIntro prepares the data set with the list of
 * ignored agendas, and pRun then starts the refresh. Window and messages are replaced by
 * recorders, so the order of steps can be checked afterwards. A refresh stopped in an interactive
 * run shows one message and sets Zatvor; a hidden run without a catalogue does neither.
 */
#include "shell/Refresh.h"

#include "shell/IniFile.h"
#include "support/RecordingMessages.h"
#include "support/SuiteLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <vector>

namespace qel {
namespace {

using test::TSuite;
using test::TSuiteAgenda;

// Records what the refresh asks of the main window, and the AktCount stored when the first grid is
// laid out.
class TRecordingWindow final : public TRefreshWindow {
  public:
    explicit TRecordingWindow(const TSuite& suite) : suite_(suite) {}
    void pTablesClosing() override {
        ++tablesClosing;
        // Zero here proves that the tables were closed before the first grid was laid out. A later
        // closing overwrites the number.
        layoutsWhenClosing = layouts.size();
    }
    // Only the last caption of a page is kept, so a test that asks whether a second run sets any
    // has to clear the map first.
    void pPageCaptionSet(TPage page, const std::string& caption) override { captions[page] = caption; }
    void pGridLayout(TPage page) override {
        layouts.push_back(page);
        // Read at the moment of the call, since a look at the file after the run could not tell
        // whether the count was stored before or after the layout.
        if (page == TPage::Akt1) aktCountAtFirstLayout = suite_.aktCount();
    }
    bool fShowsTables() const override { return showsTables; }

    bool showsTables = true;

    std::map<TPage, std::string> captions;
    std::vector<TPage> layouts;
    std::string aktCountAtFirstLayout;
    int tablesClosing = 0;
    std::size_t layoutsWhenClosing = 0;

  private:
    // Only a reference, so the suite has to outlive the window.
    const TSuite& suite_;
};

// Rob: two updates missing. Mzd: current. Fak: published, not installed.
std::vector<TSuiteAgenda> fAgendas() {
    return {
        {"Rob",
         "1",
         "Ročná závierka",
         "14",
         {{"14017", "2014-05-01"}, {"14016", "2014-04-01"}, {"14015", "2014-03-05"}},
         "14.0.1.5",
         "05.03.2014"},
        {"Mzd", "2", "Mzdy a personalistika", "14", {{"14015", "2014-03-05"}}, "14.0.1.5", "05.03.2014"},
        {"Fak", "3", "Fakturácia", "14", {{"14010", "2014-01-10"}}, "", ""},
    };
}

class RefreshTest : public ::testing::Test {
  protected:
    void SetUp() override { suite.pLayOut(fAgendas()); }

    // Each ignored agenda is written with a leading #, as in "#Rob#Mzd#Fak"; an empty string
    // ignores none.
    void pIntro(const std::string& ignored) { data.pDataSetIntro(suite.programFolder(), ignored); }

    void pRun(bool hiddenRun = false) {
        // The context is new for each run, but the data, the recorders and both flags belong to
        // the fixture. A second pRun in a test therefore continues from what the first one left.
        TRefreshContext context{folders, hiddenRun, data, messages, window, Zatvor, SrvInfOdo};
        pRefresh(context);
    }

    bool fAllOpen() {
        return data.tAkt1.Active() && data.tAkt2.Active() && data.tAge.Active() && data.tIde.Active() &&
               data.tUpd.Active();
    }

    // Has to be declared first: folders and window are initialised from it, and members are
    // destroyed in reverse order.
    TSuite suite;
    TFolders folders = suite.folders();
    TfData data;
    test::TRecordingMessages messages;
    TRecordingWindow window{suite};
    bool Zatvor = false;
    // Starts as true so that a catalogue which forbids reports shows as a change.
    bool SrvInfOdo = true;
};

TEST_F(RefreshTest, SuccessStoresTheCountBeforeLayingOutAndCaptionsThePages) {
    pIntro("");
    std::vector<std::string> counters;
    data.onCounter = [&](TPage, const std::string& text) { counters.push_back(text); };
    pRun();
    // The text after the check is evaluated only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(messages.messages.empty()) << messages.texts().front();
    EXPECT_FALSE(Zatvor);
    EXPECT_FALSE(SrvInfOdo); // the catalogue forbids reports
    EXPECT_EQ(suite.aktCount(), "2");
    EXPECT_EQ(window.aktCountAtFirstLayout, "2");
    EXPECT_EQ(window.layouts, (std::vector<TPage>{TPage::Akt1, TPage::Akt2, TPage::Age}));
    // The window let go of the rows once, before the tables closed and were laid out again.
    EXPECT_EQ(window.tablesClosing, 1);
    EXPECT_EQ(window.layoutsWhenClosing, 0u);
    EXPECT_EQ(window.captions[TPage::Akt1], "  Dostupné aktualizácie 2  ");
    EXPECT_EQ(window.captions[TPage::Akt2], "  Aktuálne verzie 1  ");
    EXPECT_EQ(window.captions[TPage::Age], "  Prehľad agend 3  ");
    // Indexing the map adds a page that is absent, so the size shows only that no page beyond
    // these three got a caption.
    EXPECT_EQ(window.captions.size(), 3u);
    EXPECT_TRUE(fAllOpen());
    EXPECT_TRUE(data.tAkt1.Filtered());
    EXPECT_TRUE(data.tAkt2.Filtered());
    // The handlers are attached again: the reopened tables showed their counters.
    EXPECT_NE(std::find(counters.begin(), counters.end(), "1 / 2"), counters.end());
    for (const std::string& file : suite.tableFiles())
        EXPECT_FALSE(file.empty());
}

TEST_F(RefreshTest, WithoutAWindowTheCycleEndsOnceTheCountIsStored) {
    window.showsTables = false;
    pIntro("");
    pRun(true);
    EXPECT_TRUE(messages.messages.empty()) << messages.texts().front();
    EXPECT_FALSE(Zatvor);
    EXPECT_EQ(suite.aktCount(), "2");
    for (const std::string& file : suite.tableFiles())
        EXPECT_FALSE(file.empty());
    EXPECT_TRUE(window.layouts.empty());
    EXPECT_TRUE(window.captions.empty());
    // The refresh ends after storing the count, so the lists needed only for display are not
    // opened.
    EXPECT_FALSE(data.tAkt2.Active());
    EXPECT_FALSE(data.tAge.Active());
}

TEST_F(RefreshTest, SecondRefreshReplacesTheCountAndReadsReportPermission) {
    pIntro("");
    pRun();
    // The new catalogue holds Mzd alone and allows reports, so the stored 2 has to give way to 0
    // and the flag has to turn true.
    suite.pCatalogueWrite(test::fCatalogueXml({fAgendas()[1]}, true));
    pRun();
    EXPECT_FALSE(Zatvor);
    EXPECT_TRUE(SrvInfOdo);
    EXPECT_EQ(suite.aktCount(), "0");
    EXPECT_EQ(window.captions[TPage::Akt2], "  Aktuálne verzie 1  ");
    EXPECT_EQ(window.captions[TPage::Age], "  Prehľad agend 1  ");
}

TEST_F(RefreshTest, IgnoredAgendasLowerTheCounts) {
    pIntro("#Rob");
    pRun();
    EXPECT_FALSE(Zatvor);
    // Rob was the only agenda with updates, so ignoring it takes the count from 2 to 0 and the
    // overview from 3 to 2.
    EXPECT_EQ(suite.aktCount(), "0");
    EXPECT_EQ(window.captions[TPage::Akt1], "  Dostupné aktualizácie 0  ");
    EXPECT_EQ(window.captions[TPage::Age], "  Prehľad agend 2  ");
}

TEST_F(RefreshTest, EveryAgendaIgnoredGivesEmptyListsAndCountZero) {
    pIntro("#Rob#Mzd#Fak");
    std::vector<std::pair<TPage, std::string>> counters;
    data.onCounter = [&](TPage page, const std::string& text) { counters.emplace_back(page, text); };
    pRun();
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(Zatvor);
    EXPECT_EQ(suite.aktCount(), "0");
    EXPECT_EQ(window.captions[TPage::Akt1], "  Dostupné aktualizácie 0  ");
    EXPECT_EQ(window.captions[TPage::Akt2], "  Aktuálne verzie 0  ");
    EXPECT_EQ(window.captions[TPage::Age], "  Prehľad agend 0  ");
    // Empty lists still show a counter.
    EXPECT_NE(std::find(counters.begin(), counters.end(), std::make_pair(TPage::Akt1, std::string("0 / 0"))),
              counters.end());
}

TEST_F(RefreshTest, MissingCatalogueInteractiveAsksForTheMenuAndCloses) {
    pIntro("");
    pRun();
    // Taken after a good run, as the state that the stopped run below must leave unchanged.
    const auto files = suite.tableFiles();
    const int rows = data.tAkt1.RecordCount();
    std::filesystem::remove(suite.path("dat_web.xml"));
    // The first run has set captions; without this they would hide whether the second run sets
    // any.
    window.captions.clear();

    pRun();
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"QEL-AKTUALIZÁCIE\r\rSpustite ešte raz QEL-Základnú ponuku!"}));
    EXPECT_EQ(messages.messages[0].kind, TMsgKind::Error);
    EXPECT_EQ(messages.messages[0].buttons, TMsgButtons{TMsgButton::Ok}.mask());
    EXPECT_TRUE(Zatvor);
    // The tables keep their content until the program closes, and the window keeps showing it.
    EXPECT_EQ(window.tablesClosing, 1);
    EXPECT_TRUE(fAllOpen());
    EXPECT_EQ(data.tAkt1.RecordCount(), rows);
    EXPECT_TRUE(window.captions.empty());
    EXPECT_EQ(suite.tableFiles(), files);
    EXPECT_EQ(suite.aktCount(), "2");
}

TEST_F(RefreshTest, MissingCatalogueInHiddenRunChangesNothing) {
    std::filesystem::remove(suite.path("dat_web.xml"));
    pIntro("");
    pRun(true);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(Zatvor);
    EXPECT_TRUE(window.captions.empty());
    // Four empty strings stand for four table files without content: the hidden run wrote none of
    // them.
    EXPECT_EQ(suite.tableFiles(), std::vector<std::string>(4));
    EXPECT_FALSE(std::filesystem::exists(suite.path("qelupd.ini")));
}

TEST_F(RefreshTest, MalformedCatalogueShowsTheImportMessageAndKeepsEveryFile) {
    pIntro("");
    pRun();
    const auto files = suite.tableFiles();
    // REC is never closed, so the file exists but cannot be parsed. This takes another path than a
    // missing catalogue, with its own message.
    suite.pCatalogueWrite("<?xml version=\"1.0\"?>\n<QEL><DATUPD><REC></DATUPD></QEL>\n");
    std::vector<std::string> counters;
    data.onCounter = [&](TPage, const std::string& text) { counters.push_back(text); };

    pRun();
    ASSERT_EQ(messages.messages.size(), 1u);
    // Only the beginning is compared, because the parser's own text follows it.
    EXPECT_EQ(messages.texts()[0].rfind("POZOR ! Chyba pri spracovaní súboru XML!\r\r", 0), 0u)
        << messages.texts()[0];
    EXPECT_TRUE(Zatvor);
    EXPECT_EQ(suite.tableFiles(), files);
    EXPECT_EQ(suite.aktCount(), "2");
    // Unlike with a missing catalogue, the tables were already closed when the import failed, and
    // they stay closed.
    EXPECT_FALSE(data.tAkt1.Active());
    EXPECT_FALSE(data.tAkt1.Filtered());
    // The handlers stay detached after a stopped refresh.
    data.tAge.Open();
    EXPECT_TRUE(counters.empty());
}

TEST_F(RefreshTest, MalformedIgnoredListIsReportedWhenTheListOpens) {
    pIntro("Rob");
    pRun();
    // The engine's own text for the condition the list produced, on the list the pipeline built.
    std::string engineText;
    // Repeats the failing step on a separate table, with the same file and the same filter, to get
    // the engine's text for the comparison below. The wording is thus not fixed in the test.
    try {
        TTable probe(true);
        probe.setFileName(suite.path("dat_akt.xml"));
        probe.Open();
        probe.setFilter(data.tAkt1.Filter());
        probe.setFiltered(true);
    } catch (const std::runtime_error& e) {
        engineText = e.what();
    }
    // If the engine accepted the filter, there would be no text to compare, so the test stops
    // here.
    ASSERT_FALSE(engineText.empty());
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"POZOR ! Chyba pri načítaní tabuliek!\r\r" + engineText}));
    EXPECT_TRUE(Zatvor);
    // The count is stored only after the updates list has opened, so nothing was written.
    EXPECT_EQ(suite.aktCount(), "");
    EXPECT_TRUE(window.captions.empty());
}

TEST_F(RefreshTest, UnwritableSettingsStopsTheRefreshAfterTheUpdatesList) {
    // A folder in place of the settings file makes the write of the count fail, while the steps
    // before it still work.
    std::filesystem::create_directory(folders.settingsFile); // unwritable even for root
    pIntro("");
    pRun();
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"POZOR ! Chyba pri načítaní tabuliek!\r\rUnable to write to " +
                                        folders.settingsFile}));
    EXPECT_TRUE(Zatvor);
    // The open and closed tables mark the point of the stop: the updates list opens before the
    // count is stored, the other four after it.
    EXPECT_TRUE(data.tAkt1.Active());
    EXPECT_FALSE(data.tAkt2.Active());
    EXPECT_FALSE(data.tAge.Active());
    EXPECT_FALSE(data.tIde.Active());
    EXPECT_FALSE(data.tUpd.Active());
    EXPECT_TRUE(window.captions.empty());
    EXPECT_TRUE(window.layouts.empty());
}

} // namespace
} // namespace qel
