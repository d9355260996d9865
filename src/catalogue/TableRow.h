#pragma once
// A row of the table engine: one text per field, in field order.
#include <string>
#include <vector>

namespace qel {

using TRow = std::vector<std::string>;
using TRows = std::vector<TRow>;

} // namespace qel
