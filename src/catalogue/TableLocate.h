#pragma once
// Hash index that answers Locate on one field list without scanning: built once over the current
// view of a table, it maps the values of those fields to the view positions holding them. The
// table drops it whenever rows, filter or order change in a way that could alter an answer.
#include "catalogue/TableRowStore.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace qel {

class TLocateIndex {
  public:
    // view holds row numbers into rows, in the order of the view.
    TLocateIndex(std::vector<int> fields, const TRowStore& rows, const std::vector<int>& view);

    // The 0-based view positions whose fields equal values (one per field), ascending; nullptr for
    // none.
    const std::vector<int>* fMatches(const std::vector<std::string>& values) const;
    // Records the row that was added at the end of the view.
    void pAppend(const TRowStore& rows, int row, int position);
    bool fUsesField(int field) const;
    std::size_t fFieldCount() const { return fields_.size(); }

  private:
    std::vector<int> fields_;
    std::unordered_map<std::string, std::vector<int>> positions_;

    std::string fRowKey(const TRowStore& rows, int row) const;
};

} // namespace qel
