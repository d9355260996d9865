#pragma once
// Realistic catalogue documents of any size, for tests and benchmarks. The output is deterministic:
// the same arguments always give the same bytes.
#include <string>

namespace qel::test {

// A windows-1250 dat_web.xml, indented with CR LF like the suite's own: PARAMS allowing reports,
// DATUPD with versionsPerAgenda update records per agenda (newest first, dates descending, some
// with prerequisites), DATIDE with one or two programs per agenda (Slovak names), DATAGE with one
// record per agenda (Por, Web, Weo sometimes empty or blank, Zip). Agenda codes run "A01", "A02", …
std::string fCatalogueGenerate(int agendas, int versionsPerAgenda);

// The agenda code of the agenda with the given 0-based number, as fCatalogueGenerate writes it.
std::string fCatalogueAgendaCode(int agenda);

// Converts UTF-8 text to windows-1250; throws std::runtime_error for a character it cannot hold.
std::string fToWindows1250(const std::string& utf8);

} // namespace qel::test
