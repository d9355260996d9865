// Arbitrary filter expressions: the parser must refuse them with an error or give terms that,
// written out again in the plain form, parse to the same terms.
#include "catalogue/TableFilter.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// The position of a name is its field number: fFieldOf hands it to the parser, and fWritten turns
// term.field back into the name with it.
constexpr std::string_view kFields[] = {"Age", "Exc", "Dat", "Por"};

// The comparison is exact, so Dat gives 2 while dat gives -1, the answer for an unknown name.
int fFieldOf(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        if (kFields[i] == name) return static_cast<int>(i);
    return -1;
}

std::string fSpelling(qel::TCompareOp op) {
    switch (op) {
    case qel::TCompareOp::Less:
        return "<";
    case qel::TCompareOp::LessOrEqual:
        return "<=";
    case qel::TCompareOp::Equal:
        return "=";
    case qel::TCompareOp::NotEqual:
        return "<>";
    case qel::TCompareOp::GreaterOrEqual:
        return ">=";
    case qel::TCompareOp::Greater:
        return ">";
    }
    __builtin_trap();
}

std::string fWritten(const qel::TTableFilter& filter) {
    std::string text;
    for (const qel::TFilterTerm& term : filter.fTerms()) {
        if (!text.empty()) text += " AND ";
        text += std::string(kFields[static_cast<std::size_t>(term.field)]) + fSpelling(term.op) + "'";
        // A quote inside the text is doubled so that it does not end the literal: a'b is written
        // as 'a''b'.
        for (char c : term.text)
            text += c == '\'' ? std::string("''") : std::string(1, c);
        text += "'";
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string expression(reinterpret_cast<const char*>(data), size);
    qel::TTableFilter filter;
    try {
        filter = qel::TTableFilter::fParse(expression, fFieldOf);
    } catch (const std::runtime_error& error) {
        // A refusal must start with these 8 characters; a runtime_error with any other text stops
        // the run.
        if (std::string_view(error.what()).substr(0, 8) != "Filter: ") __builtin_trap();
        return 0;
    }
    // No try here: an exception for the rewritten form escapes and ends the run as a failure.
    const qel::TTableFilter again = qel::TTableFilter::fParse(fWritten(filter), fFieldOf);
    // Equal counts come first, since the loop below uses one index for both lists.
    if (again.fTerms().size() != filter.fTerms().size()) __builtin_trap();
    for (std::size_t i = 0; i < filter.fTerms().size(); ++i) {
        const auto& a = filter.fTerms()[i];
        const auto& b = again.fTerms()[i];
        if (a.field != b.field || a.op != b.op || a.text != b.text) __builtin_trap();
    }
    // One value per name in kFields, in the same order.
    const qel::TRow row{"Rob", "29", "2024-01-01", "1"};
    (void)filter.fPasses(row);
    return 0;
}
