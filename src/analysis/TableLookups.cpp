#include "analysis/TableLookups.h"

#include "common/Text.h"

#include <utility>
#include <vector>

namespace qel {

namespace {

using TKeyFields = std::vector<std::pair<std::string, std::string>>;

// The first row (passing the filter, in the current order) whose Age and further key fields equal
// the values; the cursor stays on the first row when none does. The rows of the agenda come from
// the Age index that every step shares, so no index is built per combination of key fields.
bool fLocateFromFirst(TTable& table, const std::string& age, const TKeyFields& more) {
    std::vector<int> indexes;
    for (const auto& [field, value] : more) {
        indexes.push_back(table.FieldIndex(field));
        if (indexes.back() < 0) table.FieldByName(field); // raises the table's own error
    }
    table.First();
    for (int recNo : table.LocateAll("Age", {age})) {
        bool equal = true;
        for (std::size_t i = 0; equal && i < more.size(); ++i)
            equal = table.FieldAt(recNo, indexes[i]) == more[i].second;
        if (equal) {
            table.setRecNo(recNo);
            return true;
        }
    }
    return false;
}

std::string fFieldOfProgram(TTable& ide, const std::string& age, const std::string& ideCode,
                            const std::string& field) {
    if (!fLocateFromFirst(ide, age, {{"Ide", ideCode}})) return {};
    return fTrim(ide.FieldByName(field));
}

} // namespace

std::string fProgramExe(TTable& ide, const std::string& age, const std::string& ideCode) {
    return fFieldOfProgram(ide, age, ideCode, "Exe");
}

std::string fProgramName(TTable& ide, const std::string& age, const std::string& ideCode) {
    return fFieldOfProgram(ide, age, ideCode, "Nam");
}

std::string fUpdateFile(TTable& upd, const std::string& age, const std::string& ideCode,
                        const std::string& ver) {
    if (!fLocateFromFirst(upd, age, {{"Ide", ideCode}, {"Ver", ver}})) return {};
    return fTrim(upd.FieldByName("Fil"));
}

bool fFindInstalled(TTable& age, const std::string& ageCode, std::string& pIde, std::string& pVer) {
    pIde.clear();
    pVer.clear();
    if (!fLocateFromFirst(age, ageCode, {})) return false;
    pIde = fTrim(age.FieldByName("pIde"));
    pVer = fTrim(age.FieldByName("pVer"));
    return true;
}

bool fFindRequirement(TTable& upd, const std::string& age, const std::string& ideCode, const std::string& ver,
                      std::string& rei, std::string& rev) {
    rei.clear();
    rev.clear();
    if (!fLocateFromFirst(upd, age, {{"Ide", ideCode}, {"Ver", ver}})) return false;
    rei = fTrim(upd.FieldByName("Rei"));
    rev = fTrim(upd.FieldByName("Rev"));
    return true;
}

} // namespace qel
