/*
 * Lays out a suite on disk from a list of agendas and reads back what a run left there. pLayOut
 * turns the list into one catalogue document and an executable for each agenda with an installed
 * version; the single write methods can replace one of these files later. The catalogue's paths
 * and those on disk both come from fExeRelative, so they agree. aktCount and tableFiles look into
 * the program folder afterwards.
 */
#include "support/SuiteLayout.h"

#include "shell/IniFile.h"
#include "support/PeFixtureWriter.h"

#include <cctype>
#include <filesystem>

namespace qel::test {

namespace {

std::string fExeRelative(const std::string& age) {
    std::string upper = age;
    std::string lower = age;
    // The inner cast is needed because toupper and tolower are undefined for negative values,
    // which a signed char gives for bytes above 127. Rob ends up as QEL/ROB/rob.exe.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "QEL/" + upper + "/" + lower + ".exe";
}

// The value goes in unchanged, so callers must pass text that needs no XML escaping.
std::string fField(const std::string& name, const std::string& value) {
    return "<" + name + ">" + value + "</" + name + ">";
}

} // namespace

TSuiteAgenda fRobOneUpdateBehind() {
    return {"Rob",     "1",         "Zmluvy", "ROB", {{"2000", "2026-03-01"}, {"1000", "2026-01-01"}},
            "1.0.0.0", "01.01.2026"};
}

std::string fCatalogueXml(const std::vector<TSuiteAgenda>& agendas, bool reportsAllowed) {
    std::string upd, ide, age;
    for (const TSuiteAgenda& a : agendas) {
        // Rei and Rev appear as a pair: if either is set both elements are written, the other one
        // possibly empty; if neither is, the record has no such elements.
        for (const TCatalogueVersion& v : a.versions)
            upd += "<REC>" + fField("Age", a.age) + fField("Ide", a.ide) + fField("Ver", v.ver) +
                   fField("Dat", v.dat) + fField("Fil", a.age + v.ver + ".zip") +
                   (v.rei.empty() && v.rev.empty() ? "" : fField("Rei", v.rei) + fField("Rev", v.rev)) +
                   "</REC>\n";
        // The catalogue gives this path with backslashes, so Rob is listed as QEL\ROB\rob.exe.
        std::string exe = fExeRelative(a.age);
        for (char& c : exe)
            if (c == '/') c = '\\';
        ide += "<REC>" + fField("Age", a.age) + fField("Ide", a.ide) + fField("Nam", a.name) +
               fField("Exe", exe) + "</REC>\n";
        age += "<REC>" + fField("Age", a.age) + fField("Por", a.por) +
               fField("Web", "web/" + a.age + ".html") + fField("Weo", "") + fField("Zip", "zip/" + a.age) +
               "</REC>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QEL>\n<PARAMS>" +
           fField("SrvInfOdo", reportsAllowed ? "1" : "0") + "</PARAMS>\n<DATUPD>\n" + upd +
           "</DATUPD>\n<DATIDE>\n" + ide + "</DATIDE>\n<DATAGE>\n" + age + "</DATAGE>\n</QEL>\n";
}

TSuite::TSuite() {
    // The program folder exists from here on, even for a test that never lays out a catalogue.
    std::filesystem::create_directories(dir.path() / "drive_c/QEL/UPD");
}

void TSuite::pLayOut(const std::vector<TSuiteAgenda>& agendas) {
    pCatalogueWrite(fCatalogueXml(agendas));
    for (const TSuiteAgenda& a : agendas)
        if (!a.installedVersion.empty()) pInstalledWrite(a.age, a.installedVersion, a.installedDatum);
}

void TSuite::pInstalledWrite(const std::string& age, const std::string& version,
                             const std::string& datum) const {
    dir.write("drive_c/" + fExeRelative(age), fPeWithVersion(version, datum));
}

void TSuite::pCatalogueWrite(const std::string& bytes) const {
    dir.write("drive_c/QEL/UPD/dat_web.xml", bytes);
}

std::string TSuite::programFolder() const {
    return dir.folder() + "drive_c/QEL/UPD/";
}

TFolders TSuite::folders() const {
    const std::string home = programFolder();
    return fFoldersDetermine(home + "qelupd", home.c_str());
}

std::string TSuite::aktCount() const {
    std::string value;
    pIniReadString(path("qelupd.ini"), "OPTIONS", "AktCount", value);
    return value;
}

std::vector<std::string> TSuite::tableFiles() const {
    std::vector<std::string> out;
    // The fixed order lets two results be compared position by position.
    for (const char* name : {"dat_upd.xml", "dat_ide.xml", "dat_age.xml", "dat_akt.xml"}) {
        const std::string full = path(name);
        out.push_back(std::filesystem::exists(full) ? fReadFile(full) : std::string());
    }
    return out;
}

} // namespace qel::test
