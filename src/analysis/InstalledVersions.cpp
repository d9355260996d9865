#include "analysis/InstalledVersions.h"

#include "analysis/PeVersion.h"
#include "analysis/StepTables.h"
#include "analysis/TableLookups.h"
#include "analysis/VersionRules.h"
#include "platform/SuitePath.h"

#include <filesystem>
#include <stdexcept>
#include <unordered_set>

namespace qel {

namespace {

// A folder, or the suite root itself for an empty Exe, is no executable.
bool fIsFile(const std::string& path) {
    std::error_code ec;
    // UTF-8 text; on Windows a plain std::string would be taken in the ANSI code page.
    return std::filesystem::is_regular_file(std::filesystem::path(std::u8string(path.begin(), path.end())),
                                            ec);
}

void pAgendaRowWrite(TTable& age, const TProgramVersion& catalogue, const TProgramVersion& installed) {
    age.Edit();
    age.SetFieldByName("i", "");
    age.SetFieldByName("iNam", catalogue.nam);
    age.SetFieldByName("iVer", catalogue.ver);
    age.SetFieldByName("iDat", catalogue.dat);
    age.SetFieldByName("iIde", catalogue.ide);
    age.SetFieldByName("p", "");
    age.SetFieldByName("pNam", installed.nam);
    age.SetFieldByName("pVer", fVersionCompact(installed.ver));
    age.SetFieldByName("pDat", fDateSortable(installed.dat));
    age.SetFieldByName("pIde", installed.ide);
    age.SetFieldByName("Exc", "");
    age.SetFieldByName("Exa", "");
    age.Post();
}

void pCancelQuietly(TTable& table) {
    try {
        table.Cancel();
    } catch (...) {
    }
}

// Walks the agenda table; false after a row could not be written (already reported).
bool fAgendasComplete(TTable& age, TTable& ide, TTable& upd, const std::string& suiteRoot,
                      TMessages& messages) {
    // One resolver for the whole pass: folder listings are read once, not once per agenda.
    TSuitePathResolver suitePaths(suiteRoot);
    age.First();
    while (!age.Eof()) {
        const std::string code = age.FieldByName("Age");
        TProgramVersion catalogue, installed;
        pCatalogueVersion(ide, upd, code, catalogue);
        pInstalledVersion(ide, upd, suitePaths, code, installed);
        try {
            if (!catalogue.nam.empty() || !installed.nam.empty()) {
                pAgendaRowWrite(age, catalogue, installed);
                age.Next();
            } else {
                age.Delete();
            }
        } catch (const std::exception& e) {
            pCancelQuietly(age);
            messages.pError("POZOR ! Chyba pri editovaní súboru dat_age (aAge=" + code + ") !\r\r" +
                            e.what());
            return false;
        }
    }
    return true;
}

} // namespace

bool fInstalledVersions(const std::string& programFolder, const std::string& suiteRoot, TMessages& messages,
                        TCatalogueTables* shared) {
    TStepTables tables(shared);
    bool ok = true;
    try {
        tables.pOpen(programFolder);
        // Empty tables are no error here: the update list reports them.
        if (!tables.age.IsEmpty() && !tables.ide.IsEmpty() && !tables.upd.IsEmpty())
            ok = fAgendasComplete(tables.age, tables.ide, tables.upd, suiteRoot, messages);
        tables.pCloseAll();
    } catch (const std::exception& e) {
        messages.pError(std::string("POZOR ! Chyba pri zisťovaní verzií!\r\r") + e.what());
        ok = false;
    }
    return ok;
}

void pCatalogueVersion(TTable& ide, TTable& upd, const std::string& age, TProgramVersion& out) {
    out = {};
    // The agenda's versions stand newest first: its first row is the catalogue's current version.
    const std::vector<int> rows = upd.LocateAll("Age", {age});
    if (rows.empty()) return;
    upd.setRecNo(rows.front());
    out.ide = upd.FieldByName("Ide");
    out.ver = upd.FieldByName("Ver");
    out.dat = upd.FieldByName("Dat");
    out.nam = fProgramName(ide, age, out.ide);
}

void pInstalledVersion(TTable& ide, TTable& upd, TSuitePathResolver& suitePaths, const std::string& age,
                       TProgramVersion& out) {
    out = {};
    // Many versions share one program; its executable is looked for once.
    std::unordered_set<std::string> absent;
    for (int row : upd.LocateAll("Age", {age})) {
        upd.setRecNo(row);
        const std::string ideCode = upd.FieldByName("Ide");
        if (absent.contains(ideCode)) continue;
        const std::string path = suitePaths.fPath(fProgramExe(ide, age, ideCode));
        if (!fIsFile(path)) {
            absent.insert(ideCode);
            continue;
        }
        out.ide = ideCode;
        out.nam = fProgramName(ide, age, ideCode);
        fFileVersionInfo(path, out.ver, out.dat);
        return;
    }
}

} // namespace qel
