#include "analysis/TableLookups.h"

#include "common/Text.h"

#include <vector>

namespace qel {

namespace {

// From the first row on, so that the cursor stays there when nothing matches.
bool fLocateFromFirst(TTable& table, const std::string& fields, const std::vector<std::string>& values) {
    table.First();
    return table.Locate(fields, values);
}

std::string fFieldOfProgram(TTable& ide, const std::string& age, const std::string& ideCode,
                            const std::string& field) {
    if (!fLocateFromFirst(ide, "Age;Ide", {age, ideCode})) return {};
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
    if (!fLocateFromFirst(upd, "Age;Ide;Ver", {age, ideCode, ver})) return {};
    return fTrim(upd.FieldByName("Fil"));
}

bool fFindInstalled(TTable& age, const std::string& ageCode, std::string& pIde, std::string& pVer) {
    pIde.clear();
    pVer.clear();
    if (!fLocateFromFirst(age, "Age", {ageCode})) return false;
    pIde = fTrim(age.FieldByName("pIde"));
    pVer = fTrim(age.FieldByName("pVer"));
    return true;
}

bool fFindRequirement(TTable& upd, const std::string& age, const std::string& ideCode, const std::string& ver,
                      std::string& rei, std::string& rev) {
    rei.clear();
    rev.clear();
    if (!fLocateFromFirst(upd, "Age;Ide;Ver", {age, ideCode, ver})) return false;
    rei = fTrim(upd.FieldByName("Rei"));
    rev = fTrim(upd.FieldByName("Rev"));
    return true;
}

} // namespace qel
