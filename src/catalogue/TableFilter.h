#pragma once
// Filter expressions of the table engine: terms "Field op 'text'" joined by the word AND (in any
// letter case), blanks around terms allowed. op is one of <=, >, <> and also <, >=, =. A quote
// inside the text is written twice. Values are compared by code points; an empty expression (or
// one of blanks only) passes every row.
#include "catalogue/TableRow.h"
#include "catalogue/TableRowStore.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

enum class TCompareOp { Less, LessOrEqual, Equal, NotEqual, GreaterOrEqual, Greater };

struct TFilterTerm {
    int field = -1; // index into the row's values
    TCompareOp op = TCompareOp::Equal;
    std::string text;
};

class TTableFilter {
  public:
    // Gives the index of a field name, -1 when the table lacks it.
    using TFieldLookup = std::function<int(std::string_view)>;

    // Raises std::runtime_error "Filter: ..." saying what is wrong and where (positions count
    // characters from 1).
    static TTableFilter fParse(std::string_view expression, const TFieldLookup& fieldIndex);

    bool fPasses(const TRow& row) const;
    bool fPasses(const TRowStore& rows, std::size_t row) const;
    bool fIsEmpty() const { return terms_.empty(); }
    const std::vector<TFilterTerm>& fTerms() const { return terms_; }
    // True when the outcome for a row may change if that field's value changes.
    bool fUsesField(int field) const;

  private:
    std::vector<TFilterTerm> terms_;

    // valueOf(field) gives the row's text of that field.
    template <class TValueOf> bool fPassesBy(const TValueOf& valueOf) const;
};

} // namespace qel
