#pragma once
// Lookups on single tables: the first row (passing the table's filter) whose key fields equal the
// given values exactly; outputs cleared first and returned trimmed; the cursor is left on the row
// found, or on the first row when none matches.
#include "catalogue/Table.h"

#include <string>

namespace qel {

std::string fProgramExe(TTable& ide, const std::string& age, const std::string& ideCode);
std::string fProgramName(TTable& ide, const std::string& age, const std::string& ideCode);
std::string fUpdateFile(TTable& upd, const std::string& age, const std::string& ideCode,
                        const std::string& ver);
bool fFindInstalled(TTable& age, const std::string& ageCode, std::string& pIde, std::string& pVer);
bool fFindRequirement(TTable& upd, const std::string& age, const std::string& ideCode, const std::string& ver,
                      std::string& rei, std::string& rev);

} // namespace qel
