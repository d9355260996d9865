// Lays out a suite for the demo or the benchmarks under a folder: drive_c/QEL/UPD/ is the program
// folder with the catalogue dat_web.xml, drive_c/QEL/<AGENDA>/ hold the installed executables.
//
//   qel_demo_suite <folder>                       five agendas with Slovak names: missing updates,
//                                                 one that needs the web site, current ones, one
//                                                 with an older release date, one not installed
//   qel_demo_suite <folder> --large <agendas> <versions>
//                                                 the generated catalogue of that size, every second
//                                                 agenda installed at its newest or middle version
//
// Prints the program folder.
#include "support/CatalogueGenerator.h"
#include "support/PeFixtureWriter.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qel::test::fPeWithVersion;

void pFileWrite(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

struct TDemoUpdate {
    const char* ide;
    const char* ver;
    const char* dat;
    const char* rei;
    const char* rev;
};

struct TDemoProgram {
    const char* ide;
    const char* nam;
    const char* exe; // relative to drive_c, with backslashes as the catalogue writes it
};

struct TDemoAgenda {
    const char* age;
    const char* por;
    std::vector<TDemoProgram> programs;
    std::vector<TDemoUpdate> updates; // newest first
    const char* installedExe;         // relative to drive_c; null when not installed
    const char* installedVersion;
    const char* installedDatum;
};

const std::vector<TDemoAgenda>& fDemoAgendas() {
    static const std::vector<TDemoAgenda> agendas = {
        // Two updates missing: the older one installable now, the newer one after it.
        {"Rob",
         "1",
         {{"14", "Ročná závierka", "QEL\\ROB\\QelRob.exe"}},
         {{"14", "14017", "2026-11-20", "14", "14016"},
          {"14", "14016", "2026-09-15", "", ""},
          {"14", "14015", "2026-06-01", "", ""}},
         "QEL/ROB/QelRob.exe",
         "14.0.1.5",
         "01.06.2026"},
        // Current version with the published release date.
        {"Mzd",
         "2",
         {{"14", "Mzdy a personalistika", "QEL\\MZD\\QelMzd.exe"}},
         {{"14", "14022", "2026-11-02", "", ""}, {"14", "14021", "2026-08-10", "", ""}},
         "QEL/MZD/QelMzd.exe",
         "14.0.2.2",
         "02.11.2026"},
        // Program 13 installed, program 14 published: the first update needs a newer 13 first.
        {"Dph",
         "3",
         {{"14", "Daň z pridanej hodnoty", "QEL\\DPH\\QelDph14.exe"},
          {"13", "Daň z pridanej hodnoty (starší program)", "QEL\\DPH\\QelDph.exe"}},
         {{"14", "14003", "2026-10-01", "14", "14001"},
          {"14", "14001", "2026-03-01", "13", "13209"},
          {"13", "13207", "2025-12-01", "", ""}},
         "QEL/DPH/QelDph.exe",
         "13.2.0.7",
         "01.12.2025"},
        // Current version, but an older release date than published.
        {"Skl",
         "4",
         {{"14", "Sklad a zásoby", "QEL\\SKL\\QelSkl.exe"}},
         {{"14", "14031", "2026-11-25", "", ""}},
         "QEL/SKL/QelSkl.exe",
         "14.0.3.1",
         "20.10.2026"},
        // Published, not installed on this computer.
        {"Fak",
         "5",
         {{"14", "Fakturácia a odberatelia", "QEL\\FAK\\QelFak.exe"}},
         {{"14", "14010", "2026-07-07", "", ""}},
         nullptr,
         nullptr,
         nullptr},
    };
    return agendas;
}

std::string fField(const std::string& name, const std::string& value) {
    return "      <" + name + ">" + value + "</" + name + ">\r\n";
}

std::string fDemoCatalogue() {
    std::string upd, ide, age;
    for (const TDemoAgenda& a : fDemoAgendas()) {
        for (const TDemoUpdate& u : a.updates)
            upd += "    <REC>\r\n" + fField("Age", a.age) + fField("Ide", u.ide) + fField("Ver", u.ver) +
                   fField("Dat", u.dat) + fField("Fil", std::string("upd_") + u.ide + "_" + u.ver + ".zip") +
                   fField("Rei", u.rei) + fField("Rev", u.rev) + "    </REC>\r\n";
        for (const TDemoProgram& p : a.programs)
            ide += "    <REC>\r\n" + fField("Age", a.age) + fField("Ide", p.ide) + fField("Nam", p.nam) +
                   fField("Exe", p.exe) + "    </REC>\r\n";
        age += "    <REC>\r\n" + fField("Age", a.age) + fField("Por", a.por) +
               fField("Web", std::string("verzie/") + a.age + ".html") + fField("Weo", "") +
               fField("Zip", std::string("upd/") + a.age) + "    </REC>\r\n";
    }
    return qel::test::fToWindows1250("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<QEL>\r\n"
                                     "  <PARAMS>\r\n    <SrvInfOdo>1</SrvInfOdo>\r\n  </PARAMS>\r\n"
                                     "  <DATUPD>\r\n" +
                                     upd + "  </DATUPD>\r\n  <DATIDE>\r\n" + ide +
                                     "  </DATIDE>\r\n  <DATAGE>\r\n" + age + "  </DATAGE>\r\n</QEL>\r\n");
}

void pDemoSuite(const fs::path& driveC) {
    pFileWrite(driveC / "QEL/UPD/dat_web.xml", fDemoCatalogue());
    for (const TDemoAgenda& a : fDemoAgendas())
        if (a.installedExe)
            pFileWrite(driveC / a.installedExe, fPeWithVersion(a.installedVersion, a.installedDatum));
}

// The dotted form of the generator's v-th version (0 = oldest).
std::string fGeneratedDotted(int v) {
    return std::to_string(10 + v / 100) + "." + std::to_string((v / 10) % 10) + "." + std::to_string(v % 10) +
           ".0";
}

void pLargeSuite(const fs::path& driveC, int agendas, int versions) {
    pFileWrite(driveC / "QEL/UPD/dat_web.xml", qel::test::fCatalogueGenerate(agendas, versions));
    for (int a = 0; a < agendas; a += 2) {
        const std::string code = qel::test::fCatalogueAgendaCode(a);
        const int installed = a % 4 == 0 ? versions - 1 : versions / 2;
        pFileWrite(driveC / "QEL" / code / ("Qel" + code + ".exe"),
                   fPeWithVersion(fGeneratedDotted(installed), "01.06.2026"));
    }
}

int fPositive(const char* text) {
    const int value = std::atoi(text);
    if (value <= 0) throw std::runtime_error(std::string("not a positive number: ") + text);
    return value;
}

} // namespace

int main(int argc, char* argv[]) {
    const bool large = argc == 5 && std::string(argv[2]) == "--large";
    if (argc != 2 && !large) {
        std::cerr << "usage: qel_demo_suite <folder> [--large <agendas> <versions>]\n";
        return 2;
    }
    try {
        const fs::path driveC = fs::absolute(argv[1]) / "drive_c";
        if (large)
            pLargeSuite(driveC, fPositive(argv[3]), fPositive(argv[4]));
        else
            pDemoSuite(driveC);
        std::cout << (driveC / "QEL/UPD/").string() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "qel_demo_suite: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
