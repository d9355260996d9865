#pragma once
// The agendas of the demo suite, shared by the suite builder and the demo server: what the
// catalogue publishes, what is installed, and what the notes pages say about each version.
#include <string>
#include <vector>

namespace qel::demo {

struct TDemoUpdate {
    std::string ide;
    std::string ver; // compact version
    std::string dat; // sortable date
    std::string rei; // prerequisite program and compact version; empty: none
    std::string rev;
    std::vector<std::string> notes; // the changes, one line each, for the notes page
};

struct TDemoProgram {
    std::string ide;
    std::string nam;
    std::string exe; // relative to the suite root, with backslashes as the catalogue writes it
};

struct TDemoAgenda {
    std::string age;
    std::string por;
    std::vector<TDemoProgram> programs;
    std::vector<TDemoUpdate> updates; // newest first, as the catalogue lists them
    std::string installedIde;         // empty: not installed on the demo computer
    std::string installedVersion;     // dotted
    std::string installedDatum;       // dotted date
    // How many of the newest versions the current notes page describes; the others are on the
    // older page. All of them: the agenda has no older page.
    std::size_t currentPageVersions = 0;
    // Section ids that name the program (ids of 12 to 20 characters) instead of the version alone.
    bool longIds = false;
    // The package keeps its setup program in the folder <Age>-A<Ver> instead of at its top level.
    bool setupInAgendaFolder = false;
};

// Rob: two missing updates ("20", then "10" naming the required version), notes of the first on
// the older page; Dph: an older program installed, three missing updates ("20", then "10" naming
// the required version, "10" naming the required program), long section ids, setup in an agenda
// folder; Maj: a missing update that needs a version only the web site has ("0", then "10");
// Mzd: current ("30"); Uct: current with a newer release date ("31"); Skl: current with an older
// release date ("29"); Pok: newer than published ("40"); Fak: not installed.
const std::vector<TDemoAgenda>& fDemoAgendas();

const TDemoProgram& fDemoProgram(const TDemoAgenda& agenda, const std::string& ide);
// The program's executable relative to the suite root, with "/".
std::string fExeRelative(const TDemoProgram& program);
bool fHasOlderPage(const TDemoAgenda& agenda);

// The agenda code in lower case, as the site's paths write it.
std::string fSlug(const TDemoAgenda& agenda);
// Paths below the web base address, as the catalogue names them.
std::string fNotesPath(const TDemoAgenda& agenda);      // Web
std::string fOlderNotesPath(const TDemoAgenda& agenda); // Weo; empty without an older page
std::string fPackageFolder(const TDemoAgenda& agenda);  // Zip
std::string fPackageFile(const TDemoUpdate& update);    // Fil

// The settings the program and the demo server share.
inline constexpr const char* kDemoOdoKey = "DMO_2026-12-15";
inline constexpr const char* kDemoScrambleKey = "qD7#kLz2";
inline constexpr const char* kDemoIco = "36512345";
inline constexpr const char* kDemoObc = "Obecný úrad Čierna Lehota"; // its scrambled form holds a "+"

// The catalogue document dat_web.xml (windows-1250), reports allowed.
std::string fDemoCatalogue();

} // namespace qel::demo
