/*
 * Runs the discovery of installed versions over a temporary suite folder and checks the agenda
 * table it leaves. A test writes the agenda, program and update tables, places executables below
 * the suite root where it needs them, calls fRun and reads dat_age.xml back. The rows should then
 * hold the catalogue's side in the i fields and the computer's side in the p fields. The last
 * tests check that an empty table, an unreadable file or a row that refuses the edit leaves the
 * agenda table as it was.
 */
#include "analysis/InstalledVersions.h"

#include "catalogue/TableSchemas.h"
#include "support/PeFixtureWriter.h"
#include "support/RecordingMessages.h"
#include "support/TableFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace qel {
namespace {

using test::fFixturePath;
using test::fTableFileRows;
using test::pTableFileWrite;
using test::TRowValues;

// googletest makes a new fixture object for each test, so the folder and the recorded messages
// start empty.
class InstalledVersionsTest : public ::testing::Test {
  protected:
    std::string suiteRoot() const { return dir.folder() + "drive_c/"; }
    std::string programFolder() const { return suiteRoot() + "QEL/UPD/"; }

    // Puts a real executable with a version resource at a path below the suite root.
    void pInstall(const std::string& fixture, const std::string& relative) const {
        const std::filesystem::path target = suiteRoot() + relative;
        std::filesystem::create_directories(target.parent_path());
        // Without options copy_file throws when the target exists, so a test can install only one
        // program at a path.
        std::filesystem::copy_file(fFixturePath("pe/" + fixture), target);
    }

    void pTablesWrite(const std::vector<TRowValues>& ages, const std::vector<TRowValues>& ides,
                      const std::vector<TRowValues>& upds) const {
        std::filesystem::create_directories(programFolder());
        pTableFileWrite(programFolder() + "dat_age.xml", fSchemaAge(), ages);
        pTableFileWrite(programFolder() + "dat_ide.xml", fSchemaIde(), ides);
        pTableFileWrite(programFolder() + "dat_upd.xml", fSchemaUpd(), upds);
    }

    bool fRun() { return fInstalledVersions(programFolder(), suiteRoot(), messages); }

    test::TTempDir dir;
    test::TRecordingMessages messages;
};

TRowValues fAgenda(const std::string& age) {
    return {{"Age", age}, {"Por", "1"}, {"Web", "web/" + age}, {"Weo", ""}, {"Zip", "zip/" + age}};
}

// Fil is built from agenda and version: Rob and 14016 give Rob14016.zip. The order of the update
// rows matters, because an agenda's first row supplies its catalogue side.
TRowValues fUpdate(const std::string& age, const std::string& ide, const std::string& ver,
                   const std::string& dat) {
    return {{"Age", age}, {"Ide", ide}, {"Ver", ver}, {"Dat", dat}, {"Fil", age + ver + ".zip"}};
}

TRowValues fProgram(const std::string& age, const std::string& ide, const std::string& nam,
                    const std::string& exe) {
    return {{"Age", age}, {"Ide", ide}, {"Nam", nam}, {"Exe", exe}};
}

// The agenda row that discovery leaves: import's fields kept, both sides filled, verdict cleared.
TRowValues fCompleted(const std::string& age, const std::vector<std::string>& catalogue,
                      const std::vector<std::string>& installed) {
    TRowValues row = fAgenda(age);
    const char* iFields[] = {"iIde", "iNam", "iVer", "iDat"};
    const char* pFields[] = {"pIde", "pNam", "pVer", "pDat"};
    // Each list is either empty, which leaves its side blank, or holds all four values in the
    // order identifier, name, version, date; a shorter one would be read past its end.
    for (int i = 0; i < 4; ++i) {
        row[iFields[i]] = catalogue.empty() ? "" : catalogue[i];
        row[pFields[i]] = installed.empty() ? "" : installed[i];
    }
    // Rows are compared whole, and a missing key does not equal an empty value, so blank fields
    // are written out too.
    for (const char* empty : {"i", "p", "Exc", "Exa"})
        row[empty] = "";
    return row;
}

// Nic has an installed program but no update row, and Zzz an update row but no program row, so
// neither is among the expected rows. Kni stays with nothing installed, because the catalogue
// knows its name and version.
TEST_F(InstalledVersionsTest, FillsBothSidesAndRemovesAgendasKnownToNeither) {
    // The verdict and the 99999 stand for results of an earlier pass; with no program found for
    // Kni they must be cleared, not kept.
    TRowValues stale = fAgenda("Kni");
    stale["Exc"] = "30";
    stale["Exa"] = "Používate aktuálnu verziu!";
    stale["pVer"] = "99999";
    pTablesWrite({fAgenda("Rob"), fAgenda("Nic"), fAgenda("Mzd"), stale, fAgenda("Zzz")},
                 {fProgram("Rob", "14", "Ročná závierka 14", "QEL\\ROB14\\rob.exe"),
                  fProgram("Rob", "13", "Ročná závierka 13", "QEL\\ROB13\\rob.exe"),
                  fProgram("Mzd", "20", "Mzdy bez programu", ""),
                  fProgram("Mzd", "21", "Mzdy priečinok", "QEL\\MZD"),
                  fProgram("Mzd", "22", "Mzdy", "qel\\mzd\\MZD.EXE"),
                  fProgram("Kni", "14", "Kniha", "QEL\\KNI\\kni.exe"),
                  fProgram("Nic", "14", "Nič", "QEL\\NIC\\nic.exe")},
                 {fUpdate("Rob", "14", "14016", "2014-04-01"), fUpdate("Mzd", "20", "14017", "2014-05-01"),
                  fUpdate("Rob", "14", "14015", "2014-03-05"), fUpdate("Rob", "13", "13207", "2013-12-01"),
                  fUpdate("Mzd", "21", "14016", "2014-04-01"), fUpdate("Mzd", "22", "14015", "2014-03-05"),
                  fUpdate("Kni", "14", "14015", "2014-03-05"), fUpdate("Zzz", "14", "14015", "2014-03-05")});
    // Identifier 14 of Rob is published but only 13 is installed; the folder named like Mzd's
    // program 21 and the suite root reached by Mzd's empty Exe are no executables.
    pInstall("no-datum.exe", "QEL/ROB13/rob.exe");
    pInstall("complete.exe", "QEL/MZD/mzd.exe");
    pInstall("complete.exe", "QEL/NIC/nic.exe");

    ASSERT_TRUE(fRun());
    EXPECT_TRUE(messages.messages.empty());
    const std::vector<TRowValues> expected{
        fCompleted("Rob", {"14", "Ročná závierka 14", "14016", "2014-04-01"},
                   {"13", "Ročná závierka 13", "13207", ""}),
        fCompleted("Mzd", {"20", "Mzdy bez programu", "14017", "2014-05-01"},
                   {"22", "Mzdy", "14015", "2014-03-05"}),
        fCompleted("Kni", {"14", "Kniha", "14015", "2014-03-05"}, {}),
    };
    EXPECT_EQ(fTableFileRows(programFolder() + "dat_age.xml"), expected);
}

TEST_F(InstalledVersionsTest, KeepsAnAgendaKnownOnlyOnTheComputer) {
    // The first update row has no identification row, so the catalogue side has no name; the
    // installed program has one.
    pTablesWrite({fAgenda("Rob")}, {fProgram("Rob", "13", "Ročná závierka 13", "QEL\\ROB\\rob.exe")},
                 {fUpdate("Rob", "14", "14016", "2014-04-01"), fUpdate("Rob", "13", "13207", "2013-12-01")});
    pInstall("complete.exe", "QEL/ROB/rob.exe");
    ASSERT_TRUE(fRun());
    EXPECT_EQ(fTableFileRows(programFolder() + "dat_age.xml"),
              std::vector<TRowValues>{fCompleted("Rob", {"14", "", "14016", "2014-04-01"},
                                                 {"13", "Ročná závierka 13", "14015", "2014-03-05"})});
}

TEST_F(InstalledVersionsTest, ConvertsTheResourceValuesToTheTableForms) {
    struct TCase {
        const char* fileVersion;
        const char* fileDatum; // empty: the resource has no FileDatum
        const char* pVer;
        const char* pDat;
    };
    // A version of four parts loses its dots; a date must have two-digit day and month, so
    // 05.03.2014 becomes 2014-03-05 but 5.3.2014 gives an empty field. The two values fail
    // independently: 14.0.1 has only three parts and empties pVer, yet pDat is still filled.
    const TCase cases[] = {
        {"14.0.1.5", "05.03.2014", "14015", "2014-03-05"},
        {"2014.1.2.3", "31.12.2025", "2014123", "2025-12-31"},
        {"13.2.0.7", "", "13207", ""},
        {"14.0.1", "05.03.2014", "", "2014-03-05"},
        {"14.0.1.5", "2014-03-05", "14015", ""},
        {"14.0.1.5", "5.3.2014", "14015", ""},
    };
    std::vector<TRowValues> ages, ides, upds;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string age = "A0" + std::to_string(i);
        ages.push_back(fAgenda(age));
        ides.push_back(fProgram(age, "14", "Program", "QEL\\" + age + "\\prog.exe"));
        upds.push_back(fUpdate(age, "14", "14015", "2014-03-05"));
        dir.write("drive_c/QEL/" + age + "/prog.exe",
                  test::fPeWithVersion(cases[i].fileVersion, cases[i].fileDatum));
    }
    pTablesWrite(ages, ides, upds);
    ASSERT_TRUE(fRun());
    const std::vector<TRowValues> rows = fTableFileRows(programFolder() + "dat_age.xml");
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].fileVersion) + " " + cases[i].fileDatum);
        EXPECT_EQ(rows[i].at("pVer"), cases[i].pVer);
        EXPECT_EQ(rows[i].at("pDat"), cases[i].pDat);
        EXPECT_EQ(rows[i].at("pIde"), "14");
    }
}

TEST_F(InstalledVersionsTest, AProgramInstalledBetweenTwoPassesIsFoundByTheSecond) {
    // Both agendas' folders differ in letter case from the catalogue, so both passes list QEL; the
    // first pass's listing must not hide the folder created after it.
    pTablesWrite({fAgenda("Rob"), fAgenda("Mzd")},
                 {fProgram("Rob", "14", "Ročná závierka", "QEL\\ROB\\rob.exe"),
                  fProgram("Mzd", "14", "Mzdy", "QEL\\MZD\\mzd.exe")},
                 {fUpdate("Rob", "14", "14016", "2014-04-01"), fUpdate("Mzd", "14", "14016", "2014-04-01")});
    pInstall("complete.exe", "QEL/mzd/Mzd.exe");
    ASSERT_TRUE(fRun());
    // Rob's program is not there yet, but its row stays first in the table because the catalogue
    // knows the agenda.
    EXPECT_EQ(fTableFileRows(programFolder() + "dat_age.xml")[0].at("pVer"), "");

    pInstall("complete.exe", "QEL/rob/Rob.exe");
    ASSERT_TRUE(fRun());
    const std::vector<TRowValues> rows = fTableFileRows(programFolder() + "dat_age.xml");
    EXPECT_EQ(rows[0].at("pVer"), "14015");
    EXPECT_EQ(rows[1].at("pVer"), "14015");
}

TEST_F(InstalledVersionsTest, AnEmptyTableLeavesEverythingAsItIs) {
    // Round 0 empties the agendas, 1 the programs and 2 the updates; each counts as success
    // without a message. Nic has neither program nor update, so a pass that walked the table in
    // rounds 1 and 2 would have removed it.
    for (int empty = 0; empty < 3; ++empty) {
        SCOPED_TRACE(empty);
        std::vector<TRowValues> ages{fAgenda("Rob"), fAgenda("Nic")};
        std::vector<TRowValues> ides{fProgram("Rob", "14", "Ročná", "QEL\\ROB\\rob.exe")};
        std::vector<TRowValues> upds{fUpdate("Rob", "14", "14015", "2014-03-05")};
        (empty == 0 ? ages : empty == 1 ? ides : upds).clear();
        pTablesWrite(ages, ides, upds);
        const std::string before = dir.read("drive_c/QEL/UPD/dat_age.xml");
        EXPECT_TRUE(fRun());
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_EQ(dir.read("drive_c/QEL/UPD/dat_age.xml"), before);
    }
}

TEST_F(InstalledVersionsTest, AFileThatCannotBeReadIsReported) {
    pTablesWrite({fAgenda("Rob")}, {fProgram("Rob", "14", "Ročná", "")}, {fUpdate("Rob", "14", "14015", "")});
    // The XML breaks off with its elements still open, so it cannot be parsed; it replaces the
    // sound table written just before.
    dir.write("drive_c/QEL/UPD/dat_ide.xml", "<DATAPACKET><ROWDATA>");
    const std::string before = dir.read("drive_c/QEL/UPD/dat_age.xml");
    EXPECT_FALSE(fRun());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, TMsgKind::Error);
    // Searching backwards from position 0 tests only the start of the text; the size check after
    // it demands that a reason follows the fixed words.
    EXPECT_EQ(messages.messages[0].text.rfind("POZOR ! Chyba pri zisťovaní verzií!\r\r", 0), 0u)
        << messages.messages[0].text;
    EXPECT_GT(messages.messages[0].text.size(),
              std::string("POZOR ! Chyba pri zisťovaní verzií!\r\r").size());
    EXPECT_EQ(dir.read("drive_c/QEL/UPD/dat_age.xml"), before);
}

// An agenda table whose schema lacks Exa cannot take the edit: the walk stops at the first row and
// leaves it as it was.
TEST_F(InstalledVersionsTest, ARowThatCannotBeEditedStopsTheWalkAndKeepsItsContent) {
    pTablesWrite({}, {fProgram("Rob", "14", "Ročná", "QEL\\ROB\\rob.exe")},
                 {fUpdate("Rob", "14", "14015", "2014-03-05"), fUpdate("Mzd", "14", "14015", "2014-03-05")});
    std::vector<TFieldDef> withoutExa = fSchemaAge();
    // Relies on Exa being the last field of the schema; the search for Exa in the message below
    // depends on it too.
    withoutExa.pop_back();
    pTableFileWrite(programFolder() + "dat_age.xml", withoutExa, {fAgenda("Rob"), fAgenda("Mzd")});
    const std::vector<TRowValues> before = fTableFileRows(programFolder() + "dat_age.xml");

    EXPECT_FALSE(fRun());
    // A single message, naming Rob, shows that the walk ended there: Mzd's row lacks Exa as well
    // and would have failed in its turn.
    ASSERT_EQ(messages.messages.size(), 1u);
    const std::string prefix = "POZOR ! Chyba pri editovaní súboru dat_age (aAge=Rob) !\r\r";
    EXPECT_EQ(messages.messages[0].text.rfind(prefix, 0), 0u) << messages.messages[0].text;
    EXPECT_NE(messages.messages[0].text.find("Exa"), std::string::npos) << messages.messages[0].text;
    EXPECT_EQ(fTableFileRows(programFolder() + "dat_age.xml"), before);
}

} // namespace
} // namespace qel
