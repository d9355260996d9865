/*
 * Keeps the demo agendas in one constant table and derives from it the site paths, package names
 * and catalogue text. The small path functions are pure: they work only from the agenda or update
 * they are given, so whoever calls them gets matching names. fDemoCatalogue walks the table once,
 * calls those same functions for the file and folder fields, and converts the finished text to
 * windows-1250 as its last step. A change to a table entry therefore reaches the catalogue and the
 * paths together.
 */
#include "DemoAgendas.h"

#include "support/CatalogueGenerator.h"

#include <stdexcept>

namespace qel::demo {

const std::vector<TDemoAgenda>& fDemoAgendas() {
    static const std::vector<TDemoAgenda> agendas = {
        {"Rob",
         "1",
         {{"14", "Ročná závierka", "QEL\\ROB\\QelRob.exe"}},
         {{"14",
           "14017",
           "2026-11-20",
           "14",
           "14016",
           {"Nové tlačivo účtovnej závierky mikro účtovnej jednotky", "Kontrola nadväznosti súvahy"}},
          {"14",
           "14016",
           "2026-09-15",
           "",
           "",
           {"Prenos zostatkov do nového roka aj pre strediská", "Oprava zaokrúhlenia v poznámkach"}},
          {"14", "14015", "2026-06-01", "", "", {"Export závierky do XML podľa novej schémy"}},
          {"14", "14014", "2026-03-02", "", "", {"Rýchlejšie otváranie uzávierkových zostáv"}}},
         "14",
         "14.0.1.5",
         "01.06.2026",
         1},
        {"Mzd",
         "2",
         {{"14", "Mzdy a personalistika", "QEL\\MZD\\QelMzd.exe"}},
         {{"14",
           "14022",
           "2026-11-02",
           "",
           "",
           {"Nové sadzby poistného od 1. januára", "Ročné zúčtovanie preddavkov na daň"}},
          {"14", "14021", "2026-08-10", "", "", {"Evidenčné listy dôchodkového poistenia"}}},
         "14",
         "14.0.2.2",
         "02.11.2026",
         2},
        {"Dph",
         "3",
         {{"DPH20", "Daň z pridanej hodnoty", "QEL\\DPH\\QelDph14.exe"},
          {"DPH10", "Daň z pridanej hodnoty (do roku 2025)", "QEL\\DPH\\QelDph.exe"}},
         {{"DPH20", "14003", "2026-10-01", "DPH20", "14001", {"Kontrolný výkaz vo formáte XML verzie 2026"}},
          {"DPH20",
           "14001",
           "2026-03-01",
           "DPH10",
           "13209",
           {"Nový program pre daň z pridanej hodnoty", "Prevod údajov zo staršieho programu"}},
          {"DPH10", "13209", "2026-01-12", "", "", {"Posledná úprava staršieho programu pred prechodom"}},
          {"DPH10", "13207", "2025-12-01", "", "", {"Súhrnný výkaz za posledný štvrťrok"}}},
         "DPH10",
         "13.2.0.7",
         "01.12.2025",
         2,
         true,
         true},
        {"Skl",
         "4",
         {{"14", "Sklad a zásoby", "QEL\\SKL\\QelSkl.exe"}},
         {{"14",
           "14031",
           "2026-11-25",
           "",
           "",
           {"Inventúrne súpisy podľa umiestnenia", "Oprava tlače príjemky"}},
          {"14", "14030", "2026-08-03", "", "", {"Oceňovanie zásob váženým priemerom"}}},
         "14",
         "14.0.3.1",
         "20.10.2026",
         2},
        {"Fak",
         "5",
         {{"14", "Fakturácia a odberatelia", "QEL\\FAK\\QelFak.exe"}},
         {{"14", "14010", "2026-07-07", "", "", {"Elektronická faktúra vo formáte UBL"}}},
         "",
         "",
         "",
         1},
        {"Uct",
         "6",
         {{"14", "Podvojné účtovníctvo", "QEL\\UCT\\QelUct.exe"}},
         {{"14", "14025", "2026-10-05", "", "", {"Účtovný rozvrh na rok 2027", "Saldokonto podľa partnerov"}},
          {"14", "14024", "2026-06-15", "", "", {"Rýchlejšie hľadanie v denníku"}}},
         "14",
         "14.0.2.5",
         "12.10.2026",
         2},
        {"Pok",
         "7",
         {{"14", "Pokladnica", "QEL\\POK\\QelPok.exe"}},
         {{"14", "14041", "2026-09-01", "", "", {"Pokladničná kniha v eurách a cudzej mene"}}},
         "14",
         "14.0.4.2",
         "20.11.2026",
         1},
        {"Maj",
         "8",
         {{"14", "Evidencia majetku", "QEL\\MAJ\\QelMaj.exe"}},
         {{"14", "14006", "2026-11-30", "14", "14005", {"Daňové odpisy podľa novej odpisovej skupiny"}},
          {"14", "14005", "2026-07-20", "14", "14004", {"Inventarizácia majetku s čiarovými kódmi"}},
          {"14", "14003", "2026-02-16", "", "", {"Oprava tlače karty majetku"}}},
         "14",
         "14.0.0.3",
         "16.02.2026",
         3},
    };
    return agendas;
}

// Returns a reference into the given agenda, which must therefore outlive it. An id that is not
// listed throws, and that includes the empty installedIde of Fak, so check for an installed
// program first.
const TDemoProgram& fDemoProgram(const TDemoAgenda& agenda, const std::string& ide) {
    for (const TDemoProgram& program : agenda.programs)
        if (program.ide == ide) return program;
    throw std::logic_error("the demo agenda " + agenda.age + " has no program " + ide);
}

std::string fExeRelative(const TDemoProgram& program) {
    std::string path = program.exe;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

bool fHasOlderPage(const TDemoAgenda& agenda) {
    // Rob describes 1 of its 4 updates on the current page, so it has an older page; Mzd describes
    // 2 of 2 and has none.
    return agenda.currentPageVersions < agenda.updates.size();
}

namespace {

// Changes only A to Z and leaves other bytes alone, so the result depends on no locale and
// multi-byte letters stay whole.
std::string fLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The value goes in unescaped, so table texts that reach the catalogue must not contain & or <.
std::string fField(const std::string& name, const std::string& value) {
    return "      <" + name + ">" + value + "</" + name + ">\r\n";
}

// Expects fields that already end in a line break, as fField's do, so that the closing tag gets
// its own line.
std::string fRecord(const std::string& fields) {
    return "    <REC>\r\n" + fields + "    </REC>\r\n";
}

} // namespace

// The notes pages and the package folder all build on this, so a change here moves all of them.
std::string fSlug(const TDemoAgenda& agenda) {
    return fLower(agenda.age);
}

std::string fNotesPath(const TDemoAgenda& agenda) {
    return "verzie/" + fSlug(agenda) + ".html";
}

// Gives verzie/rob-starsie.html for Rob and an empty string for Mzd; the catalogue then still
// carries the Weo field, with nothing in it.
std::string fOlderNotesPath(const TDemoAgenda& agenda) {
    return fHasOlderPage(agenda) ? "verzie/" + fSlug(agenda) + "-starsie.html" : "";
}

std::string fPackageFolder(const TDemoAgenda& agenda) {
    return "upd/" + fSlug(agenda);
}

// The program id is part of the name because one agenda can publish updates for several programs,
// as Dph does: upd_DPH20_14003.zip. The folder is not included; the catalogue gives it separately
// in the agenda's Zip field.
std::string fPackageFile(const TDemoUpdate& update) {
    return "upd_" + update.ide + "_" + update.ver + ".zip";
}

std::string fDemoCatalogue() {
    // One string per catalogue section, so a single pass over the agendas can fill all three while
    // their records stay grouped. The Age field in every record ties the sections together.
    std::string upd, ide, age;
    for (const TDemoAgenda& a : fDemoAgendas()) {
        // Keeps the table's order, so the newest update of an agenda comes first in the catalogue
        // too.
        for (const TDemoUpdate& u : a.updates)
            upd += fRecord(fField("Age", a.age) + fField("Ide", u.ide) + fField("Ver", u.ver) +
                           fField("Dat", u.dat) + fField("Fil", fPackageFile(u)) + fField("Rei", u.rei) +
                           fField("Rev", u.rev));
        for (const TDemoProgram& p : a.programs)
            ide += fRecord(fField("Age", a.age) + fField("Ide", p.ide) + fField("Nam", p.nam) +
                           fField("Exe", p.exe));
        age += fRecord(fField("Age", a.age) + fField("Por", a.por) + fField("Web", fNotesPath(a)) +
                       fField("Weo", fOlderNotesPath(a)) + fField("Zip", fPackageFolder(a)));
    }
    // Converting the whole document at once, after it is joined, keeps its bytes in step with the
    // encoding named in the XML declaration.
    return qel::test::fToWindows1250("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<QEL>\r\n"
                                     "  <PARAMS>\r\n    <SrvInfOdo>1</SrvInfOdo>\r\n  </PARAMS>\r\n"
                                     "  <DATUPD>\r\n" +
                                     upd + "  </DATUPD>\r\n  <DATIDE>\r\n" + ide +
                                     "  </DATIDE>\r\n  <DATAGE>\r\n" + age + "  </DATAGE>\r\n</QEL>\r\n");
}

} // namespace qel::demo
