#pragma once
// Forms and comparison of versions and release dates, and the texts of the verdict codes.
// Positions count characters; an output that cannot be formed is the empty text.
#include <string>

namespace qel {

std::string fDateSortable(const std::string& dotted);   // dd.mm.yyyy -> yyyy-mm-dd
std::string fDateDotted(const std::string& sortable);   // yyyy-mm-dd -> dd.mm.yyyy
std::string fVersionCompact(const std::string& dotted); // 14.0.1.5 -> 14015
std::string fVersionDotted(const std::string& compact); // 14015 -> 14.0.1.5

// Instruction text of an update-list row; only code "10" uses the other three inputs.
std::string fInstructionText(const std::string& code, const std::string& requiredIde,
                             const std::string& requiredVer, const std::string& installedIde);
// Note of an agenda row.
std::string fAgendaNote(const std::string& code);

// A verdict code as a number. The whole text must be a decimal integer with an optional sign;
// blanks, other characters or a value outside int give the fallback.
int fCodeNumber(const std::string& code, int fallback);

// Ordinal comparison of version keys, sortable dates and codes: <0, 0 or >0.
int fOrdinalCompare(const std::string& a, const std::string& b);

} // namespace qel
