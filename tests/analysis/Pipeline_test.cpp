// The three steps of a refresh on a real suite folder: import of a catalogue, discovery of the
// versions of real executables whose catalogue paths use backslashes and another letter case,
// and the update list with every verdict code.
#include "analysis/InstalledVersions.h"
#include "analysis/UpdateList.h"
#include "catalogue/CatalogueImport.h"
#include "support/RecordingMessages.h"
#include "support/TableFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qel {
namespace {

using test::fTableFileRows;
using test::TRowValues;

// The value goes in as it is, without XML escaping, so callers must pass text free of characters
// such as & and <.
std::string fField(const std::string& name, const std::string& value) {
    return "<" + name + ">" + value + "</" + name + ">";
}

// Builds one update record. The version is padded with blanks on purpose: " 14018 " goes in and
// the expected tables hold "14018", so the refresh has to trim it. The file name is agenda plus
// version, as in Rob14018.zip. A requirement is written as the pair Rei and Rev, and an empty rei
// leaves out both fields, even if rev has a value.
std::string fUpdRec(const std::string& age, const std::string& ide, const std::string& ver,
                    const std::string& dat, const std::string& rei = "", const std::string& rev = "") {
    std::string rec = fField("Age", age) + fField("Ide", ide) + fField("Ver", " " + ver + " ") +
                      fField("Dat", dat) + fField("Fil", age + ver + ".zip");
    if (!rei.empty()) rec += fField("Rei", rei) + fField("Rev", rev);
    return "<REC>" + rec + "</REC>";
}

// Ties a program of an agenda to its name and executable. The path is relative to the drive root
// and keeps its backslashes, which discovery has to turn into a real path.
std::string fIdeRec(const std::string& age, const std::string& ide, const std::string& nam,
                    const std::string& exe) {
    return "<REC>" + fField("Age", age) + fField("Ide", ide) + fField("Nam", nam) + fField("Exe", exe) +
           "</REC>";
}

// Only Rob gets a real Weo page. The other agendas carry three blanks there, and the expected rows
// hold an empty string, so a value of nothing but blanks must come out empty.
std::string fAgeRec(const std::string& age, const std::string& por) {
    return "<REC>" + fField("Age", age) + fField("Por", por) + fField("Web", "verzie/" + age + ".html") +
           fField("Weo", age == "Rob" ? "verzie/" + age + "-o.html" : "   ") + fField("Zip", "zip/" + age) +
           "</REC>";
}

// Newest version of each agenda first, agendas interleaved as a catalogue may have them.
std::string fCatalogue() {
    // Dates and versions are chosen against the installed executables, most of which show 14015 of
    // 2014-03-05. Fak is published a day later (29), Skl on the same day (30), Pok earlier (31),
    // and Uct only has 14014, which is below the installed version (40). Mzd 14016 requires 14016
    // itself, which 14015 cannot meet, so it ends with code 0.
    const std::string upd =
        fUpdRec("Rob", "14", "14018", "2014-06-01", "14", "14017") +
        fUpdRec("Rob", "14", "14017", "2014-05-01", "13", "13207") +
        fUpdRec("Rob", "14", "14016", "2014-04-01") +
        fUpdRec("Mzd", "14", "14017", "2014-05-02", "14", "14016") +
        fUpdRec("Mzd", "14", "14016", "2014-04-02", "14", "14016") +
        fUpdRec("Rob", "14", "14015", "2014-03-05") + fUpdRec("Rob", "14", "14014", "2014-02-01") +
        fUpdRec("Fak", "14", "14015", "2014-03-06") + fUpdRec("Skl", "14", "14015", "2014-03-05") +
        fUpdRec("Pok", "14", "14015", "2014-03-01") + fUpdRec("Uct", "14", "14014", "2014-02-01") +
        fUpdRec("Dan", "14", "14002", "2014-02-02", "14", "14001") +
        fUpdRec("Dan", "14", "14001", "2014-01-02", "13", "13207") +
        fUpdRec("Dan", "13", "13207", "2013-12-01") + fUpdRec("Dan", "13", "13105", "2013-10-01") +
        fUpdRec("Maj", "13", "13207", "2013-12-01") + fUpdRec("Kni", "14", "14015", "2014-03-05") +
        fUpdRec("Eng", "14", "14015", "2014-03-05");
    // Dan has a program for identifier 14 and one for 13, but only the executable of 13 gets
    // installed. Nic points at the executable of Rob and has no update record. It is missing from
    // both expected tables, so a program entry and an agenda record alone are not enough to list
    // an agenda.
    const std::string ide = fIdeRec("Rob", "14", "Ročná závierka", "QEL\\ROB\\ROB.EXE") +
                            fIdeRec("Mzd", "14", "Mzdy", "qel\\mzd\\mzd.exe") +
                            fIdeRec("Fak", "14", "Fakturácia", "QEL\\FAK\\fak.exe") +
                            fIdeRec("Skl", "14", "Sklad", "QEL\\SKL\\skl.exe") +
                            fIdeRec("Pok", "14", "Pokladňa", "QEL\\POK\\pok.exe") +
                            fIdeRec("Uct", "14", "Účtovníctvo", "QEL\\UCT\\uct.exe") +
                            fIdeRec("Dan", "14", "Dane 14", "QEL\\DAN14\\dan.exe") +
                            fIdeRec("Dan", "13", "Dane 13", "QEL\\DAN13\\DAN.exe") +
                            fIdeRec("Maj", "13", "Majetok", "QEL\\MAJ\\maj.exe") +
                            fIdeRec("Kni", "14", "Kniha jázd", "QEL\\KNI\\kni.exe") +
                            fIdeRec("Eng", "14", "Export", "QEL\\ENG\\eng.exe") +
                            fIdeRec("Nic", "14", "Nič", "QEL\\ROB\\ROB.EXE");
    std::string age;
    // The array order is the row order expected later in dat_age.xml. Por is the position modulo
    // 10: Nic takes 9, Kni as the tenth gets 0 and Eng as the eleventh gets 1, the same as Rob.
    // Since Kni and Eng still come last in the expected table, the rows are not sorted by Por.
    const char* agendas[] = {"Rob", "Mzd", "Fak", "Skl", "Pok", "Uct", "Dan", "Maj", "Nic", "Kni", "Eng"};
    int por = 1;
    for (const char* agenda : agendas)
        age += fAgeRec(agenda, std::to_string(por++ % 10));
    // The flag set to 1 in PARAMS is what the test expects back as true in srvInfOdo.
    return "<?xml version=\"1.0\" "
           "encoding=\"UTF-8\"?>\n<QEL><PARAMS><SrvInfOdo>1</SrvInfOdo></PARAMS><DATUPD>" +
           upd + "</DATUPD><DATIDE>" + ide + "</DATIDE><DATAGE>" + age + "</DATAGE></QEL>\n";
}

// Lays out a fresh drive for each test: the catalogue in the program folder QEL/UPD and the
// agendas beside it, one folder for each installed program.
class PipelineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The refresh starts from this file alone. The tables dat_akt.xml and dat_age.xml that the
        // test reads later come from the steps under test.
        dir.write("drive_c/QEL/UPD/dat_web.xml", fCatalogue());
        // The files lie in other letter cases than the catalogue writes them, as on a Windows drive.
        pInstall("complete.exe", "QEL/rob/Rob.exe");
        // The expected rows show what discovery reads from complete.exe: identifier 14, version
        // 14015 and date 2014-03-05.
        pInstall("complete.exe", "QEL/MZD/Mzd.exe");
        for (const char* agenda : {"FAK/fak.exe", "SKL/skl.exe", "POK/pok.exe", "UCT/uct.exe"})
            pInstall("complete.exe", std::string("QEL/") + agenda);
        // This executable yields identifier 13 and version 13207 but no date. Dan therefore stands
        // below its catalogue identifier 14, while Maj has the current version with an unknown
        // date, which counts as code 30.
        pInstall("no-datum.exe", "QEL/Dan13/dan.exe");
        pInstall("no-datum.exe", "QEL/MAJ/maj.exe");
        // The expected row for this one has a name and identifier but no version, so the agenda is
        // treated as not installed although its file exists.
        pInstall("english-block.exe", "QEL/ENG/eng.exe");
    }

    // Copies a fixture executable to a place below the drive root and creates the folders on the
    // way. The copy throws if the target exists, so a path can be installed only once in a test.
    void pInstall(const std::string& fixture, const std::string& relative) const {
        const std::filesystem::path target = dir.path() / "drive_c" / relative;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(test::fFixturePath("pe/" + fixture), target);
    }

    // The trailing slash is needed, because file names are appended to this string directly.
    std::string programFolder() const { return dir.folder() + "drive_c/QEL/UPD/"; }

    test::TTempDir dir;
    test::TRecordingMessages messages;
};

// Expected row of the update list. Web and Weo follow from the agenda by the same rule as in
// fAgeRec, except that the blank Weo is expected as an empty string.
TRowValues fAkt(const std::string& age, const std::string& por, const std::string& dat,
                const std::string& ide, const std::string& nam, const std::string& ver,
                const std::string& exc, const std::string& ext, const std::string& fil) {
    return {{"Dat", dat},
            {"Age", age},
            {"Por", por},
            {"Ide", ide},
            {"Nam", nam},
            {"Ver", ver},
            {"Exc", exc},
            {"Ext", ext},
            {"Fil", fil},
            {"Web", "verzie/" + age + ".html"},
            {"Weo", age == "Rob" ? "verzie/" + age + "-o.html" : ""}};
}

// In the texts below, the fields starting with i hold the newest version in the catalogue and
// those starting with p the installed one. The rows are filled by position and all members are
// strings, so a swapped pair compiles and shows up only as a failed comparison.
struct TAgendaExpected {
    std::string age, por, iNam, iIde, iVer, iDat, pNam, pIde, pVer, pDat, exc, exa;
};

// Spells out a complete row of dat_age.xml, including the columns expected to be empty, so that a
// stray value in one of them fails the test.
TRowValues fAgeRow(const TAgendaExpected& e) {
    return {{"Age", e.age},
            {"Por", e.por},
            {"Web", "verzie/" + e.age + ".html"},
            {"Weo", e.age == "Rob" ? "verzie/" + e.age + "-o.html" : ""},
            {"Zip", "zip/" + e.age},
            {"i", ""},
            {"iNam", e.iNam},
            {"iIde", e.iIde},
            {"iVer", e.iVer},
            {"iDat", e.iDat},
            {"p", ""},
            {"pNam", e.pNam},
            {"pIde", e.pIde},
            {"pVer", e.pVer},
            {"pDat", e.pDat},
            {"Exc", e.exc},
            {"Exa", e.exa}};
}

// The steps run in this order because discovery and the update list work on tables left in the
// program folder by the step before. Each result is asserted, since going on after a failed step
// would only give misleading differences. Discovery also gets the drive root, to which the
// catalogue paths starting with QEL are relative.
TEST_F(PipelineTest, ImportDiscoveryAndUpdateListGiveEveryVerdict) {
    bool srvInfOdo = false;
    ASSERT_TRUE(fCatalogueImport(programFolder(), srvInfOdo, messages));
    EXPECT_TRUE(srvInfOdo);
    ASSERT_TRUE(fInstalledVersions(programFolder(), dir.folder() + "drive_c/", messages));
    ASSERT_TRUE(fUpdateList(programFolder(), messages));
    // The first message is read only when the check fails, so an empty list is not indexed.
    EXPECT_TRUE(messages.messages.empty()) << messages.messages[0].text;

    const std::string install = "Tlačidlom INŠTALOVAŤ preveďte aktualizáciu programu!";
    // Ends with a blank, as the rest of the sentence is added per row: either the required program
    // or the required version written with dots, 14017 as 14.0.1.7.
    const std::string later = "Aktualizáciu je potrebné previesť neskôr, po inštalácii ";
    const std::string current = "Používate aktuálnu verziu programu!";
    // Missing versions are expected oldest first. For Rob, 14016 has no requirement and can be
    // installed (20), 14017 needs identifier 13 while 14 is installed, and 14018 needs 14017, so
    // both wait (10). Dan moves from 13 to 14: version 14001 requires 13207, which is installed,
    // and 14002 has to wait. An agenda without missing versions gets one row on its current state.
    // Kni and Eng, counted as not installed, get none.
    const std::vector<TRowValues> akt{
        fAkt("Rob", "1", "2014-04-01", "14", "Ročná závierka", "14016", "20", install,
             "zip/Rob/Rob14016.zip"),
        fAkt("Rob", "1", "2014-05-01", "14", "Ročná závierka", "14017", "10",
             later + "požadovaného programu !", ""),
        fAkt("Rob", "1", "2014-06-01", "14", "Ročná závierka", "14018", "10",
             later + "požadovanej verzie v14.0.1.7 !", ""),
        fAkt("Mzd", "2", "2014-04-02", "14", "Mzdy", "14016", "0",
             "Aktualizácie je potrebné previesť cez web! Aktuálna verzia na disku je príliš stará!",
             "verzie/Mzd.html"),
        fAkt("Mzd", "2", "2014-05-02", "14", "Mzdy", "14017", "10", later + "požadovanej verzie v14.0.1.6 !",
             ""),
        fAkt("Fak", "3", "2014-03-06", "14", "Fakturácia", "14015", "29",
             "Používate síce aktuálnu verziu programu, ale so starším dátumom vydania!",
             "zip/Fak/Fak14015.zip"),
        fAkt("Skl", "4", "2014-03-05", "14", "Sklad", "14015", "30", current, "zip/Skl/Skl14015.zip"),
        fAkt("Pok", "5", "2014-03-05", "14", "Pokladňa", "14015", "31",
             "Používate aktuálnu verziu programu, dokonca s novším dátumom vydania!", ""),
        fAkt("Uct", "6", "2014-03-05", "14", "Účtovníctvo", "14015", "40",
             "Používate novú verziu programu, ktorá zatiaľ nebola publikovaná!", ""),
        fAkt("Dan", "7", "2014-01-02", "14", "Dane 14", "14001", "20", install, "zip/Dan/Dan14001.zip"),
        fAkt("Dan", "7", "2014-02-02", "14", "Dane 14", "14002", "10", later + "požadovaného programu !", ""),
        fAkt("Maj", "8", "2013-12-01", "13", "Majetok", "13207", "30", current, "zip/Maj/Maj13207.zip"),
    };
    // The whole table is compared, so an extra, missing or reordered row fails as well.
    EXPECT_EQ(fTableFileRows(programFolder() + "dat_akt.xml"), akt);

    const std::string missing = "Nainštalujte chýbajúce verzie!";
    const std::string notInstalled = "Agenda nie je inštalovaná!";
    // An agenda with missing versions takes the code of its oldest one: Rob has 20 from 14016 and
    // Mzd 0 from 14016. The newest version still stands in the i fields, 14018 for Rob. Dan shows
    // a different name on each side, as its catalogue version and its installed one belong to
    // different programs. Kni and Eng have an empty code and only the note.
    const std::vector<TRowValues> age{
        fAgeRow({"Rob", "1", "Ročná závierka", "14", "14018", "2014-06-01", "Ročná závierka", "14", "14015",
                 "2014-03-05", "20", missing}),
        fAgeRow({"Mzd", "2", "Mzdy", "14", "14017", "2014-05-02", "Mzdy", "14", "14015", "2014-03-05", "0",
                 "Nainštalujte verzie z web stránky QEL!"}),
        fAgeRow({"Fak", "3", "Fakturácia", "14", "14015", "2014-03-06", "Fakturácia", "14", "14015",
                 "2014-03-05", "29", "Používate síce aktuálnu verziu, ale so starším dátumom vydania!"}),
        fAgeRow({"Skl", "4", "Sklad", "14", "14015", "2014-03-05", "Sklad", "14", "14015", "2014-03-05", "30",
                 "Používate aktuálnu verziu!"}),
        fAgeRow({"Pok", "5", "Pokladňa", "14", "14015", "2014-03-01", "Pokladňa", "14", "14015", "2014-03-05",
                 "31", "Používate aktuálnu verziu, dokonca s novším dátumom vydania!"}),
        fAgeRow({"Uct", "6", "Účtovníctvo", "14", "14014", "2014-02-01", "Účtovníctvo", "14", "14015",
                 "2014-03-05", "40", "Používate novšiu verziu!"}),
        fAgeRow({"Dan", "7", "Dane 14", "14", "14002", "2014-02-02", "Dane 13", "13", "13207", "", "20",
                 missing}),
        fAgeRow({"Maj", "8", "Majetok", "13", "13207", "2013-12-01", "Majetok", "13", "13207", "", "30",
                 "Používate aktuálnu verziu!"}),
        fAgeRow({"Kni", "0", "Kniha jázd", "14", "14015", "2014-03-05", "", "", "", "", "", notInstalled}),
        fAgeRow(
            {"Eng", "1", "Export", "14", "14015", "2014-03-05", "Export", "14", "", "", "", notInstalled}),
    };
    EXPECT_EQ(fTableFileRows(programFolder() + "dat_age.xml"), age);
}

} // namespace
} // namespace qel
