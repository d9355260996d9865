#include "analysis/UpdateList.h"

#include "analysis/StepTables.h"
#include "analysis/TableLookups.h"
#include "analysis/VersionRules.h"
#include "catalogue/DatapacketText.h"
#include "catalogue/Table.h"
#include "catalogue/TableSchemas.h"

#include <array>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qel {

namespace {

struct TAgendaRow {
    std::string age, por, web, weo, zip;
    std::string iNam, iIde, iVer, iDat;
    std::string pIde, pVer, pDat;
};

TAgendaRow fAgendaRead(TTable& age) {
    TAgendaRow a;
    a.age = age.FieldByName("Age");
    a.por = age.FieldByName("Por");
    a.web = age.FieldByName("Web");
    a.weo = age.FieldByName("Weo");
    a.zip = age.FieldByName("Zip");
    a.iNam = age.FieldByName("iNam");
    a.iIde = age.FieldByName("iIde");
    a.iVer = age.FieldByName("iVer");
    a.iDat = age.FieldByName("iDat");
    a.pIde = age.FieldByName("pIde");
    a.pVer = age.FieldByName("pVer");
    a.pDat = age.FieldByName("pDat");
    return a;
}

// What one row of dat_akt.xml shows besides the agenda's own fields.
struct TAktRow {
    std::string dat, ide, nam, ver, exc, ext, fil;
};

class TUpdateListBuilder {
  public:
    // kept, when not null, takes every row written as well.
    TUpdateListBuilder(TTable& ide, TTable& upd, TDatapacketText& list, TRowStore* kept)
        : ide_(ide), upd_(upd), list_(list), kept_(kept) {}

    // Adds the agenda's rows; returns its verdict code (empty when it gets no row).
    std::string fAgendaVerdict(const TAgendaRow& a) {
        if (a.iVer.empty() || a.pVer.empty()) return {};
        const std::string installedKey = a.pIde + a.pVer;
        if (fOrdinalCompare(a.iIde + a.iVer, installedKey) > 0) return fMissingUpdates(a, installedKey);
        return fCurrentVersion(a, installedKey);
    }

  private:
    // The agenda's versions stand newest first, so walking them backwards meets the missing ones
    // oldest first: the oldest is the one to install now (or from the web), the others wait.
    std::string fMissingUpdates(const TAgendaRow& a, const std::string& installedKey) {
        names_.clear();
        std::string agendaCode;
        const std::vector<int> rows = upd_.LocateAll("Age", {a.age});
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            upd_.setRecNo(*it);
            TAktRow row;
            row.ide = upd_.FieldByName("Ide");
            row.ver = upd_.FieldByName("Ver");
            if (fOrdinalCompare(row.ide + row.ver, installedKey) <= 0) continue;
            row.dat = upd_.FieldByName("Dat");
            const std::string rei = upd_.FieldByName("Rei");
            const std::string rev = upd_.FieldByName("Rev");
            if (agendaCode.empty()) {
                const bool tooOld = fOrdinalCompare(rei + rev, installedKey) > 0;
                row.exc = tooOld ? "0" : "20";
                row.ext = fInstructionText(row.exc, "", "", "");
                row.fil = tooOld ? a.web : a.zip + "/" + upd_.FieldByName("Fil");
                agendaCode = row.exc;
            } else {
                row.exc = "10";
                row.ext = fInstructionText(row.exc, rei, rev, a.pIde);
            }
            row.nam = fProgramNameCached(a.age, row.ide);
            pRowAdd(a, row);
        }
        return agendaCode;
    }

    std::string fCurrentVersion(const TAgendaRow& a, const std::string& installedKey) {
        const int keyOrder = fOrdinalCompare(a.iIde + a.iVer, installedKey);
        std::string code;
        if (keyOrder < 0)
            code = "40";
        else if (a.pDat.empty())
            code = "30";
        else {
            const int dateOrder = fOrdinalCompare(a.iDat, a.pDat);
            code = dateOrder > 0 ? "29" : dateOrder == 0 ? "30" : "31";
        }
        TAktRow row;
        row.exc = code;
        row.ext = fInstructionText(code, "", "", "");
        row.nam = a.iNam;
        if (code == "29" || code == "30") {
            row.dat = a.iDat;
            row.ide = a.iIde;
            row.ver = a.iVer;
            row.fil = a.zip + "/" + fUpdateFile(upd_, a.age, a.iIde, a.iVer);
        } else {
            row.dat = a.pDat;
            row.ide = a.pIde;
            row.ver = a.pVer;
        }
        pRowAdd(a, row);
        return code;
    }

    // Every missing version of one program carries the same name.
    const std::string& fProgramNameCached(const std::string& age, const std::string& ideCode) {
        auto found = names_.find(ideCode);
        if (found == names_.end()) found = names_.emplace(ideCode, fProgramName(ide_, age, ideCode)).first;
        return found->second;
    }

    // The values in the order of the file's fields.
    void pRowAdd(const TAgendaRow& a, const TAktRow& row) {
        const std::array<std::string_view, 11> values{row.dat, a.age,   a.por,   row.ide, row.nam, row.ver,
                                                      row.exc, row.ext, row.fil, a.web,   a.weo};
        const std::vector<TFieldDef>& fields = fSchemaAkt();
        list_.pRowOpen();
        for (std::size_t i = 0; i < values.size(); ++i)
            list_.pAttribute(fields[i].name, values[i]);
        list_.pRowClose();
        if (kept_) kept_->pAppend(values);
    }

    TTable& ide_;
    TTable& upd_;
    TDatapacketText& list_;
    TRowStore* kept_;
    std::unordered_map<std::string, std::string> names_;
};

// Empty tables leave nothing to compare; the first empty one is named.
bool fInputsPresent(TTable& age, TTable& ide, TTable& upd, TMessages& messages) {
    if (age.IsEmpty())
        messages.pError("POZOR ! Súbor dat_age je prázdny!");
    else if (ide.IsEmpty())
        messages.pError("POZOR ! Súbor dat_ide je prázdny!");
    else if (upd.IsEmpty())
        messages.pError("POZOR ! Súbor dat_upd je prázdny!");
    else
        return true;
    return false;
}

// Writes the verdict into the agenda row; false after a failure (already reported).
bool fVerdictWriteBack(TTable& age, const std::string& code, TMessages& messages) {
    try {
        age.Edit();
        age.SetFieldByName("Exc", code);
        age.SetFieldByName("Exa", fAgendaNote(code));
        age.Post();
        return true;
    } catch (const std::exception& e) {
        try {
            age.Cancel();
        } catch (...) {
        }
        messages.pError(std::string("POZOR ! Chyba pri dodatočnom doplnení súboru dat_age!\r\r") + e.what());
        return false;
    }
}

// Builds and saves dat_akt.xml, writing each agenda's verdict back on the way; opens kept (when not
// null) with the rows written.
bool fListBuild(const std::string& programFolder, TTable& age, TTable& ide, TTable& upd, TTable* kept,
                TMessages& messages) {
    bool writtenBack = true;
    try {
        const std::string path = programFolder + "dat_akt.xml";
        TDatapacketText list(fSchemaAkt(), path);
        // An agenda gets a row per missing version or one row, so the update rows bound the count;
        // a row's texts (mostly the instruction) stay well below kRowBytes. Room that stays unused
        // is never touched.
        constexpr std::size_t kRowBytes = 256;
        TRowStore keptRows(fSchemaAkt().size());
        const auto rows = static_cast<std::size_t>(upd.RecordCount() + age.RecordCount());
        if (kept) keptRows.pReserve(rows, rows * kRowBytes);
        TUpdateListBuilder builder(ide, upd, list, kept ? &keptRows : nullptr);
        for (age.First(); !age.Eof(); age.Next()) {
            const std::string code = builder.fAgendaVerdict(fAgendaRead(age));
            if (!fVerdictWriteBack(age, code, messages)) writtenBack = false;
        }
        list.pSave(path);
        if (kept) {
            kept->setFileName(path);
            kept->OpenWritten(fSchemaAkt(), std::move(keptRows));
        }
    } catch (const std::exception& e) {
        messages.pError(std::string("POZOR ! Chyba pri spracovaní súboru dat_akt!\r\r") + e.what());
        return false;
    }
    return writtenBack;
}

} // namespace

bool fUpdateList(const std::string& programFolder, TMessages& messages, TCatalogueTables* shared,
                 TTable* list) {
    TStepTables tables(shared);
    TTable& age = tables.age;
    TTable& ide = tables.ide;
    TTable& upd = tables.upd;
    try {
        tables.pOpen(programFolder);
    } catch (const std::exception& e) {
        messages.pError(std::string("POZOR ! Chyba pri otváraní súboru dat_upd, dat_ide alebo dat_age!\r\r") +
                        e.what());
        return false;
    }
    if (!fInputsPresent(age, ide, upd, messages)) return false;
    bool ok = fListBuild(programFolder, age, ide, upd, list, messages);
    try {
        tables.pCloseAll();
    } catch (const std::exception& e) {
        // Closing writes the verdicts back into dat_age.xml.
        messages.pError(std::string("POZOR ! Chyba pri dodatočnom doplnení súboru dat_age!\r\r") + e.what());
        ok = false;
    }
    return ok;
}

} // namespace qel
