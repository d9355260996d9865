#pragma once
// Table files for tests: written with the reference tree writer, read back through the table engine.
#include "catalogue/Table.h"

#include <map>
#include <string>
#include <vector>

namespace qel::test {

// One row by field name; a field the map lacks is written empty.
using TRowValues = std::map<std::string, std::string>;

void pTableFileWrite(const std::string& path, const std::vector<TFieldDef>& schema,
                     const std::vector<TRowValues>& rows);

// Every row of a table file, in file order, with every field of its schema.
std::vector<TRowValues> fTableFileRows(const std::string& path);

} // namespace qel::test
