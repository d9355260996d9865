#pragma once
// A small suite laid out under a temporary folder: drive_c/QEL/UPD/ as the program folder with a
// catalogue dat_web.xml, and one executable per installed agenda at drive_c/QEL/<AGE>/<age>.exe.
#include "shell/Folders.h"
#include "support/TempDir.h"

#include <string>
#include <utility>
#include <vector>

namespace qel::test {

struct TCatalogueVersion {
    TCatalogueVersion(std::string version, std::string date, std::string requiredId = {},
                      std::string requiredVersion = {})
        : ver(std::move(version)), dat(std::move(date)), rei(std::move(requiredId)),
          rev(std::move(requiredVersion)) {}

    std::string ver; // compact version
    std::string dat; // sortable date
    std::string rei; // prerequisite program identifier and compact version; empty: none
    std::string rev;
};

struct TSuiteAgenda {
    std::string age;                         // three-character code
    std::string por;                         // one-character ordering key
    std::string name;                        // program name
    std::string ide;                         // program identifier
    std::vector<TCatalogueVersion> versions; // newest first, as the catalogue lists them
    std::string installedVersion;            // dotted; empty: not installed
    std::string installedDatum;              // dotted date; empty: the resource has no FileDatum
};

// Rob, installed at 1.0.0.0 of 01.01.2026, with the catalogue's 2000 of 2026-03-01 to install over
// its 1000: the smallest suite with an update waiting.
TSuiteAgenda fRobOneUpdateBehind();

// The catalogue document (UTF-8) with one program per agenda.
std::string fCatalogueXml(const std::vector<TSuiteAgenda>& agendas, bool reportsAllowed = false);

class TSuite {
  public:
    TSuite();
    // Writes the catalogue and the executables of the installed agendas.
    void pLayOut(const std::vector<TSuiteAgenda>& agendas);
    void pCatalogueWrite(const std::string& bytes) const;
    // Writes the agenda's executable with that dotted version and dotted date, as a setup would.
    void pInstalledWrite(const std::string& age, const std::string& version, const std::string& datum) const;

    std::string programFolder() const; // ends with "/"
    std::string path(const std::string& inProgramFolder) const { return programFolder() + inProgramFolder; }
    TFolders folders() const;
    // AktCount of the settings file; empty when the file or the key is missing.
    std::string aktCount() const;
    // The four table files, byte for byte ("" for a missing one), to compare before and after.
    std::vector<std::string> tableFiles() const;

    TTempDir dir;
};

} // namespace qel::test
