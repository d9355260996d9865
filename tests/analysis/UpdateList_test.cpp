/*
 * Runs the update list step on small tables in a temporary folder and checks its results, verdicts
 * and messages. A typical test writes dat_age.xml, dat_ide.xml and dat_upd.xml, calls fUpdateList,
 * and then reads the list from dat_akt.xml and the codes and notes that the step writes back into
 * dat_age.xml. The input tables must not be empty, or the step stops before writing anything. The
 * later tests cover such refusals and files that cannot be read or saved.
 */
#include "analysis/UpdateList.h"

#include "catalogue/TableSchemas.h"
#include "support/RecordingMessages.h"
#include "support/TableFiles.h"
#include "support/TempDir.h"

#include <cctype>
#include <gtest/gtest.h>

#include <filesystem>

namespace qel {
namespace {

using test::fTableFileRows;
using test::pTableFileWrite;
using test::TRowValues;

// The texts are compared literally, including the blank before some exclamation marks.
const char* const kText0 =
    "Aktualizácie je potrebné previesť cez web! Aktuálna verzia na disku je príliš stará!";
const char* const kText10Program =
    "Aktualizáciu je potrebné previesť neskôr, po inštalácii požadovaného programu !";
const char* const kText20 = "Tlačidlom INŠTALOVAŤ preveďte aktualizáciu programu!";
const char* const kNoteMissing = "Nainštalujte chýbajúce verzie!";

// Takes the version already written with dots, so the test states the conversion itself: the
// requirement 14017 must appear as 14.0.1.7.
std::string fText10Version(const std::string& dotted) {
    return "Aktualizáciu je potrebné previesť neskôr, po inštalácii požadovanej verzie v" + dotted + " !";
}

// An agenda row as discovery leaves it; the catalogue's program is always named "Ročná závierka".
TRowValues fAgenda(const std::string& age, const std::string& iIde, const std::string& iVer,
                   const std::string& iDat, const std::string& pIde, const std::string& pVer,
                   const std::string& pDat) {
    // The code 99 and the note "stale" stand for an earlier run. A verdict the step fails to
    // replace is then visible, even where the right code is empty. A name is given only on the
    // side that has a version.
    return {{"Age", age},
            {"Por", "3"},
            {"Web", "web/" + age + ".html"},
            {"Weo", "web/" + age + "-o.html"},
            {"Zip", "zip/" + age},
            {"iNam", iVer.empty() ? "" : "Ročná závierka"},
            {"iIde", iIde},
            {"iVer", iVer},
            {"iDat", iDat},
            {"pNam", pVer.empty() ? "" : "Ročná závierka"},
            {"pIde", pIde},
            {"pVer", pVer},
            {"pDat", pDat},
            {"Exc", "99"},
            {"Exa", "stale"}};
}

// Dates such as D14016 are not real dates. They are unique per version, so an expected row shows
// from which update its date was taken.
TRowValues fUpdate(const std::string& age, const std::string& ide, const std::string& ver,
                   const std::string& rei = "", const std::string& rev = "") {
    return {{"Age", age}, {"Ide", ide}, {"Ver", ver}, {"Dat", "D" + ver}, {"Fil", age + ver + ".zip"},
            {"Rei", rei}, {"Rev", rev}};
}

// A row of dat_akt.xml for an agenda made by fAgenda.
TRowValues fAkt(const std::string& age, const std::string& dat, const std::string& ide,
                const std::string& nam, const std::string& ver, const std::string& exc,
                const std::string& ext, const std::string& fil) {
    return {{"Dat", dat},
            {"Age", age},
            {"Por", "3"},
            {"Ide", ide},
            {"Nam", nam},
            {"Ver", ver},
            {"Exc", exc},
            {"Ext", ext},
            {"Fil", fil},
            {"Web", "web/" + age + ".html"},
            {"Weo", "web/" + age + "-o.html"}};
}

class UpdateListTest : public ::testing::Test {
  protected:
    // Writes the three input tables. The program table is the same for the tests using this
    // method, and its names differ from the "Ročná závierka" of the agenda rows. The expected
    // lists thereby show the source of a name: missing versions take it from dat_ide, trimmed, and
    // a row on the current state takes it from the agenda.
    void pTablesWrite(const std::vector<TRowValues>& ages, const std::vector<TRowValues>& upds) const {
        pTableFileWrite(dir.folder() + "dat_age.xml", fSchemaAge(), ages);
        pTableFileWrite(dir.folder() + "dat_ide.xml", fSchemaIde(),
                        {{{"Age", "Rob"}, {"Ide", "14"}, {"Nam", "Program 14"}},
                         {{"Age", "Rob"}, {"Ide", "13"}, {"Nam", " Program 13 "}},
                         {{"Age", "Mzd"}, {"Ide", "14"}, {"Nam", "Mzdy 14"}}});
        pTableFileWrite(dir.folder() + "dat_upd.xml", fSchemaUpd(), upds);
    }

    bool fRun() { return fUpdateList(dir.folder(), messages); }
    // Reads the saved file back, so the checks cover what was written and not just what the step
    // held in memory.
    std::vector<TRowValues> fAktRows() const { return fTableFileRows(dir.folder() + "dat_akt.xml"); }

    // Exc and Exa of every agenda row, in file order.
    std::vector<std::pair<std::string, std::string>> fVerdicts() const {
        std::vector<std::pair<std::string, std::string>> verdicts;
        for (const TRowValues& row : fTableFileRows(dir.folder() + "dat_age.xml"))
            verdicts.emplace_back(row.at("Exc"), row.at("Exa"));
        return verdicts;
    }

    test::TTempDir dir;
    test::TRecordingMessages messages;
};

using TVerdicts = std::vector<std::pair<std::string, std::string>>;

// With 14015 installed, the versions 14016 to 14018 are missing. The update rows come newest first
// and mixed with others that must be left out: one of another agenda, the installed version itself
// and one of identifier 13. The agenda takes the code of its oldest missing version, here 20.
TEST_F(UpdateListTest, ListsMissingUpdatesOldestFirstWithOnlyTheFirstInstallable) {
    // 14016 has an empty prerequisite; 14017 needs another program, 14018 a version of the installed one.
    pTablesWrite({fAgenda("Rob", "14", "14018", "D14018", "14", "14015", "2014-03-05")},
                 {fUpdate("Rob", "14", "14018", "14", "14017"), fUpdate("Mzd", "14", "14019"),
                  fUpdate("Rob", "14", "14017", "13", "13207"), fUpdate("Rob", "14", "14016"),
                  fUpdate("Rob", "14", "14015"), fUpdate("Rob", "13", "13999")});
    ASSERT_TRUE(fRun());
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(fAktRows(),
              (std::vector<TRowValues>{
                  fAkt("Rob", "D14016", "14", "Program 14", "14016", "20", kText20, "zip/Rob/Rob14016.zip"),
                  fAkt("Rob", "D14017", "14", "Program 14", "14017", "10", kText10Program, ""),
                  fAkt("Rob", "D14018", "14", "Program 14", "14018", "10", fText10Version("14.0.1.7"), "")}));
    EXPECT_EQ(fVerdicts(), (TVerdicts{{"20", kNoteMissing}}));
}

// The requirement 14/14015 equals the installed version and so is met. Only a requirement above
// the installed key blocks the update.
TEST_F(UpdateListTest, APrerequisiteNotAboveTheInstalledKeyStillInstalls) {
    pTablesWrite({fAgenda("Rob", "14", "14016", "D14016", "14", "14015", "2014-03-05")},
                 {fUpdate("Rob", "14", "14016", "14", "14015"), fUpdate("Rob", "14", "14015")});
    ASSERT_TRUE(fRun());
    EXPECT_EQ(fAktRows(), (std::vector<TRowValues>{fAkt("Rob", "D14016", "14", "Program 14", "14016", "20",
                                                        kText20, "zip/Rob/Rob14016.zip")}));
}

// Version 14016 requires 14016, and 14015 is installed, so the oldest missing update cannot be
// applied from the disk. Its row gets code 0 and the web page in place of a zip file. The newer
// rows keep code 10 and name the version they wait for, and the agenda takes over the 0.
TEST_F(UpdateListTest, APrerequisiteAboveTheInstalledKeySendsTheUserToTheWebPage) {
    pTablesWrite({fAgenda("Rob", "14", "14018", "D14018", "14", "14015", "2014-03-05")},
                 {fUpdate("Rob", "14", "14018", "14", "14016"), fUpdate("Rob", "14", "14017", "14", "14016"),
                  fUpdate("Rob", "14", "14016", "14", "14016"), fUpdate("Rob", "14", "14015")});
    ASSERT_TRUE(fRun());
    EXPECT_EQ(fAktRows(),
              (std::vector<TRowValues>{
                  fAkt("Rob", "D14016", "14", "Program 14", "14016", "0", kText0, "web/Rob.html"),
                  fAkt("Rob", "D14017", "14", "Program 14", "14017", "10", fText10Version("14.0.1.6"), ""),
                  fAkt("Rob", "D14018", "14", "Program 14", "14018", "10", fText10Version("14.0.1.6"), "")}));
    EXPECT_EQ(fVerdicts(), (TVerdicts{{"0", "Nainštalujte verzie z web stránky QEL!"}}));
}

// Identifier 13 is installed and the catalogue offers 14, so both versions of 14 are listed and
// those of 13 are not. Version 14001 requires 13/13207, which is installed. Version 14002 requires
// 14/14001, and as 14 is not the installed identifier, its text speaks of a program and not of a
// version.
TEST_F(UpdateListTest, ANewerIdentifierMakesEveryOneOfItsVersionsMissing) {
    pTablesWrite({fAgenda("Rob", "14", "14002", "D14002", "13", "13207", "2013-12-01")},
                 {fUpdate("Rob", "14", "14002", "14", "14001"), fUpdate("Rob", "14", "14001", "13", "13207"),
                  fUpdate("Rob", "13", "13207"), fUpdate("Rob", "13", "13105")});
    ASSERT_TRUE(fRun());
    EXPECT_EQ(fAktRows(),
              (std::vector<TRowValues>{
                  fAkt("Rob", "D14001", "14", "Program 14", "14001", "20", kText20, "zip/Rob/Rob14001.zip"),
                  fAkt("Rob", "D14002", "14", "Program 14", "14002", "10", kText10Program, "")}));
}

// One state of an agenda with nothing missing: the installed key and date against catalogue
// version 14/14015, followed by the expected code, the text in the list and the shorter note in
// dat_age.
struct TCurrentCase {
    const char* name;
    const char* iDat;
    const char* pIde;
    const char* pVer;
    const char* pDat;
    // Tells whether dat_upd has a row for the current version, from which the name of the zip file
    // is taken.
    bool updateRowPresent;
    const char* code;
    const char* ext;
    const char* note;
};

// Adds the parameter to the shared fixture, so these cases use the same folder and helpers as the
// plain tests.
class UpdateListCurrentTest : public UpdateListTest, public ::testing::WithParamInterface<TCurrentCase> {};

TEST_P(UpdateListCurrentTest, OneRowSaysHowTheInstalledVersionStands) {
    const TCurrentCase& c = GetParam();
    // The row of Mzd keeps dat_upd from being empty when the one of Rob is left out, as an empty
    // table would end the run with a message.
    std::vector<TRowValues> upds{fUpdate("Mzd", "14", "14015")};
    if (c.updateRowPresent) upds.push_back(fUpdate("Rob", "14", "14015"));
    pTablesWrite({fAgenda("Rob", "14", "14015", c.iDat, c.pIde, c.pVer, c.pDat)}, upds);
    ASSERT_TRUE(fRun());
    const std::string code = c.code;
    // Codes 29 and 30 describe the catalogue version, which can be installed again. Codes 31 and
    // 40 describe the installed one, so date, identifier and version come from the p fields.
    const bool catalogueShown = code == "29" || code == "30";
    // Without an update row there is no file name to add, and the path ends after the agenda
    // folder as zip/Rob/. Codes 31 and 40 offer no file at all.
    const std::string fil = !catalogueShown ? "" : c.updateRowPresent ? "zip/Rob/Rob14015.zip" : "zip/Rob/";
    EXPECT_EQ(fAktRows(), (std::vector<TRowValues>{
                              fAkt("Rob", catalogueShown ? c.iDat : c.pDat, catalogueShown ? "14" : c.pIde,
                                   "Ročná závierka", catalogueShown ? "14015" : c.pVer, code, c.ext, fil)}));
    EXPECT_EQ(fVerdicts(), (TVerdicts{{code, c.note}}));
}

// The date decides only between equal versions: installed 14016 dated 2014-02-01 gives 40 although
// its date is older than the catalogue's. A missing installed date counts like an equal one and
// gives 30. The case names become part of the test names, so they must be unique and free of
// blanks.
INSTANTIATE_TEST_SUITE_P(
    Codes, UpdateListCurrentTest,
    ::testing::Values(
        TCurrentCase{"OlderInstalledDate", "2014-03-05", "14", "14015", "2014-03-01", true, "29",
                     "Používate síce aktuálnu verziu programu, ale so starším dátumom vydania!",
                     "Používate síce aktuálnu verziu, ale so starším dátumom vydania!"},
        TCurrentCase{"OlderInstalledDateWithoutUpdateRow", "2014-03-05", "14", "14015", "2014-03-01", false,
                     "29", "Používate síce aktuálnu verziu programu, ale so starším dátumom vydania!",
                     "Používate síce aktuálnu verziu, ale so starším dátumom vydania!"},
        TCurrentCase{"SameDate", "2014-03-05", "14", "14015", "2014-03-05", true, "30",
                     "Používate aktuálnu verziu programu!", "Používate aktuálnu verziu!"},
        TCurrentCase{"NoInstalledDate", "2014-03-05", "14", "14015", "", true, "30",
                     "Používate aktuálnu verziu programu!", "Používate aktuálnu verziu!"},
        TCurrentCase{"NoInstalledDateWithoutUpdateRow", "2014-03-05", "14", "14015", "", false, "30",
                     "Používate aktuálnu verziu programu!", "Používate aktuálnu verziu!"},
        TCurrentCase{"NewerInstalledDate", "2014-03-05", "14", "14015", "2014-04-01", true, "31",
                     "Používate aktuálnu verziu programu, dokonca s novším dátumom vydania!",
                     "Používate aktuálnu verziu, dokonca s novším dátumom vydania!"},
        TCurrentCase{"NewerInstalledVersion", "2014-03-05", "14", "14016", "2014-02-01", true, "40",
                     "Používate novú verziu programu, ktorá zatiaľ nebola publikovaná!",
                     "Používate novšiu verziu!"},
        TCurrentCase{"NewerInstalledIdentifier", "2014-03-05", "15", "15001", "", true, "40",
                     "Používate novú verziu programu, ktorá zatiaľ nebola publikovaná!",
                     "Používate novšiu verziu!"}),
    [](const ::testing::TestParamInfo<TCurrentCase>& param) { return std::string(param.param.name); });

// Rob lacks the installed version and Mzd the one in the catalogue, and both end with an empty
// code in place of the 99 written before. Fak has both and gets its row even though dat_upd has
// nothing for it.
TEST_F(UpdateListTest, AnAgendaWithoutEitherVersionGetsNoRowAndTheNotInstalledNote) {
    pTablesWrite({fAgenda("Rob", "14", "14015", "2014-03-05", "", "", ""),
                  fAgenda("Mzd", "", "", "", "14", "14015", "2014-03-05"),
                  fAgenda("Fak", "14", "14015", "2014-03-05", "14", "14015", "2014-03-05")},
                 {fUpdate("Rob", "14", "14015")});
    ASSERT_TRUE(fRun());
    const std::vector<TRowValues> rows = fAktRows();
    // Stops the test here if the count is wrong, as the next check reads the first row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("Age"), "Fak");
    EXPECT_EQ(fVerdicts(), (TVerdicts{{"", "Agenda nie je inštalovaná!"},
                                      {"", "Agenda nie je inštalovaná!"},
                                      {"30", "Používate aktuálnu verziu!"}}));
}

// Works on the raw text of the file, because the order of the attributes is what matters here and
// the rows read elsewhere are compared by field name.
TEST_F(UpdateListTest, RowsCarryTheirAttributesInTheListOrder) {
    pTablesWrite({fAgenda("Rob", "14", "14015", "2014-03-05", "14", "14015", "2014-03-05")},
                 {fUpdate("Rob", "14", "14015")});
    ASSERT_TRUE(fRun());
    const std::string text = dir.read("dat_akt.xml");
    // The blank after ROW keeps a longer tag name such as ROWDATA from matching.
    const auto rowStart = text.find("<ROW ");
    ASSERT_NE(rowStart, std::string::npos);
    const auto rowEnd = text.find("/>", rowStart);
    ASSERT_NE(rowEnd, std::string::npos);
    // Cuts out the attributes between the five characters of the opening tag and the closing
    // slash.
    const std::string attributes = text.substr(rowStart + 5, rowEnd - rowStart - 5);
    // Attribute names are the words directly before each =" in the row.
    std::vector<std::string> names;
    // In Dat="x" Age="y" the first match is at 3 and the quote closing its value at 6, so the next
    // search starts at 8, on the A of Age. After the last attribute the start may lie past the end
    // of the string, where find just returns npos.
    for (auto eq = attributes.find("=\""); eq != std::string::npos; eq = attributes.find("=\"", eq + 2)) {
        auto begin = eq;
        // Walks back over the letters of the name. The check against 0 comes first, because the
        // first attribute has nothing before it, and the cast is needed since isalpha is undefined
        // for negative char values.
        while (begin > 0 && std::isalpha(static_cast<unsigned char>(attributes[begin - 1])))
            --begin;
        names.push_back(attributes.substr(begin, eq - begin));
        eq = attributes.find('"', eq + 2); // skip the value
        if (eq == std::string::npos) break;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Dat", "Age", "Por", "Ide", "Nam", "Ver", "Exc", "Ext", "Fil",
                                               "Web", "Weo"}));
}

// The tables are checked in the order dat_age, dat_ide, dat_upd, and only the first empty one is
// named. With all three empty the message speaks of dat_age, with the last two empty of dat_ide.
TEST_F(UpdateListTest, AnEmptyInputTableIsNamedAndNothingIsWritten) {
    struct TCase {
        bool age, ide, upd;
        const char* message;
    };
    for (const TCase& c : {TCase{false, false, false, "POZOR ! Súbor dat_age je prázdny!"},
                           TCase{false, true, true, "POZOR ! Súbor dat_age je prázdny!"},
                           TCase{true, false, false, "POZOR ! Súbor dat_ide je prázdny!"},
                           TCase{true, true, false, "POZOR ! Súbor dat_upd je prázdny!"}}) {
        SCOPED_TRACE(c.message);
        // Each case has its own folder and recorder, so a file or message from one cannot affect
        // the next.
        test::TTempDir folder;
        test::TRecordingMessages recorded;
        TRowValues agenda = fAgenda("Rob", "14", "14015", "2014-03-05", "14", "14015", "2014-03-05");
        pTableFileWrite(folder.folder() + "dat_age.xml", fSchemaAge(),
                        c.age ? std::vector<TRowValues>{agenda} : std::vector<TRowValues>{});
        pTableFileWrite(folder.folder() + "dat_ide.xml", fSchemaIde(),
                        c.ide ? std::vector<TRowValues>{{{"Age", "Rob"}, {"Ide", "14"}}}
                              : std::vector<TRowValues>{});
        pTableFileWrite(folder.folder() + "dat_upd.xml", fSchemaUpd(),
                        c.upd ? std::vector<TRowValues>{fUpdate("Rob", "14", "14015")}
                              : std::vector<TRowValues>{});
        // The agenda row still holds code 99 here, so comparing the bytes afterwards shows that a
        // refused run does not touch the old verdicts.
        const std::string before = folder.read("dat_age.xml");
        EXPECT_FALSE(fUpdateList(folder.folder(), recorded));
        EXPECT_EQ(recorded.texts(), std::vector<std::string>{c.message});
        EXPECT_FALSE(folder.exists("dat_akt.xml"));
        EXPECT_EQ(folder.read("dat_age.xml"), before);
    }
}

TEST_F(UpdateListTest, AFileThatCannotBeOpenedIsReported) {
    pTablesWrite({fAgenda("Rob", "14", "14015", "2014-03-05", "14", "14015", "2014-03-05")},
                 {fUpdate("Rob", "14", "14015")});
    // Replaces the valid table just written with text that is not a table. The message names all
    // three files, as one text serves for whichever of them fails to open.
    dir.write("dat_upd.xml", "not a datapacket");
    EXPECT_FALSE(fRun());
    ASSERT_EQ(messages.messages.size(), 1u);
    const std::string prefix = "POZOR ! Chyba pri otváraní súboru dat_upd, dat_ide alebo dat_age!\r\r";
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The error detail after it varies and is only required not to be empty.
    EXPECT_EQ(messages.messages[0].text.rfind(prefix, 0), 0u) << messages.messages[0].text;
    EXPECT_GT(messages.messages[0].text.size(), prefix.size());
    EXPECT_FALSE(dir.exists("dat_akt.xml"));
}

TEST_F(UpdateListTest, AListThatCannotBeSavedIsReportedAndTheVerdictsStayWrittenBack) {
    pTablesWrite({fAgenda("Rob", "14", "14015", "2014-03-05", "14", "14015", "2014-03-05")},
                 {fUpdate("Rob", "14", "14015")});
    // A folder with something inside stands where the list should be saved. A file cannot take its
    // place, so saving fails while the input tables remain readable.
    std::filesystem::create_directories(dir.path() / "dat_akt.xml" / "blocked");
    EXPECT_FALSE(fRun());
    ASSERT_EQ(messages.messages.size(), 1u);
    const std::string prefix = "POZOR ! Chyba pri spracovaní súboru dat_akt!\r\r";
    EXPECT_EQ(messages.messages[0].text.rfind(prefix, 0), 0u) << messages.messages[0].text;
    EXPECT_GT(messages.messages[0].text.size(), prefix.size());
    // The run reports failure, yet the verdicts are already in dat_age.xml, so they are written
    // back without depending on the list being saved.
    EXPECT_EQ(fVerdicts(), (TVerdicts{{"30", "Používate aktuálnu verziu!"}}));
}

TEST_F(UpdateListTest, AFailedWriteBackIsReportedPerAgendaAndTheListIsStillSaved) {
    // Drops the last field of the schema, which has to be Exa for this test to work. The step can
    // then open dat_age but has no column for the note. The value must go from the rows as well,
    // since the file no longer has that field.
    std::vector<TFieldDef> withoutExa = fSchemaAge();
    withoutExa.pop_back();
    std::vector<TRowValues> ages{fAgenda("Rob", "14", "14015", "2014-03-05", "14", "14015", "2014-03-05"),
                                 fAgenda("Mzd", "14", "14015", "2014-03-05", "", "", "")};
    for (TRowValues& row : ages)
        row.erase("Exa");
    // Has to come before the next write, because it also writes dat_age.xml, here without rows. In
    // the other order the run would stop at an empty agenda table.
    pTablesWrite({}, {fUpdate("Rob", "14", "14015")});
    pTableFileWrite(dir.folder() + "dat_age.xml", withoutExa, ages);

    EXPECT_FALSE(fRun());
    // One message for each agenda: Mzd is not installed and gets no row in the list, but its note
    // has to be written back too.
    ASSERT_EQ(messages.messages.size(), 2u);
    for (const test::TRecordedMessage& message : messages.messages) {
        const std::string prefix = "POZOR ! Chyba pri dodatočnom doplnení súboru dat_age!\r\r";
        EXPECT_EQ(message.text.rfind(prefix, 0), 0u) << message.text;
        EXPECT_GT(message.text.size(), prefix.size());
    }
    const std::vector<TRowValues> rows = fAktRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("Exc"), "30");
    // The code still reads 99 for both agendas, so a verdict whose note cannot be stored is not
    // saved in part. The list itself already carries the new code 30.
    for (const TRowValues& row : fTableFileRows(dir.folder() + "dat_age.xml"))
        EXPECT_EQ(row.at("Exc"), "99");
}

} // namespace
} // namespace qel
