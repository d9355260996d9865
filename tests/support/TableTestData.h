#pragma once
// A small table file shared by the engine's tests: five agendas with dates, order keys and codes.
#include "catalogue/Table.h"
#include "support/PacketText.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

namespace qel::test {

// Rows in file order: (Age, Dat, Por, Exc).
inline const std::vector<std::vector<std::string>> kAgendaRows{{"Rob", "2024-03-01", "2", "20"},
                                                               {"Abc", "2024-01-15", "1", "30"},
                                                               {"Xyz", "2024-03-01", "1", "10"},
                                                               {"Rob", "2023-12-31", "3", "40"},
                                                               {"Mzd", "2024-03-01", "2", "29"}};

inline std::string fAgendaPacket() {
    std::vector<std::vector<std::pair<std::string, std::string>>> rows;
    for (const auto& row : kAgendaRows)
        rows.push_back({{"Age", row[0]}, {"Dat", row[1]}, {"Por", row[2]}, {"Exc", row[3]}});
    return fPacketText({{"Age", 3}, {"Dat", 10}, {"Por", 1}, {"Exc", 2}}, rows, true);
}

// The values of one field down the current view, joined by blanks.
inline std::string fColumn(const TTable& table, const std::string& field) {
    std::string column;
    for (int recNo = 1; recNo <= table.RecordCount(); ++recNo)
        column += (recNo > 1 ? " " : "") + table.FieldAt(recNo, table.FieldIndex(field));
    return column;
}

} // namespace qel::test
