#pragma once
// An identification table built in memory from (Age, Nam) rows, in that order.
#include "catalogue/Table.h"
#include "catalogue/TableSchemas.h"

#include <string>
#include <utility>
#include <vector>

namespace qel::test {

inline void pIdeTableFill(TTable& tIde, const std::vector<std::pair<std::string, std::string>>& rows) {
    tIde.CreateDataSet(fSchemaIde());
    for (const auto& [age, nam] : rows) {
        tIde.Append();
        tIde.SetFieldByName("Age", age);
        tIde.SetFieldByName("Nam", nam);
        tIde.Post();
    }
}

// Rows of `count` agendas A01, A02, ... named "Agenda 1", "Agenda 2", ...
inline std::vector<std::pair<std::string, std::string>> fNumberedAgendas(int count) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (int n = 1; n <= count; ++n)
        rows.emplace_back((n < 10 ? "A0" : "A") + std::to_string(n), "Agenda " + std::to_string(n));
    return rows;
}

} // namespace qel::test
