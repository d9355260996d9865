#pragma once
// The field schemas of the four table files, in file order.
#include "catalogue/Table.h"

#include <vector>

namespace qel {

const std::vector<TFieldDef>& fSchemaUpd();
const std::vector<TFieldDef>& fSchemaIde();
const std::vector<TFieldDef>& fSchemaAge();
const std::vector<TFieldDef>& fSchemaAkt();

} // namespace qel
