/*
 * Exercises the filter expressions in two parameterised suites, one for the rows that pass and one
 * for the exact error text. An expression is parsed once with a callback that turns field names
 * into column indexes, and the resulting filter is then asked about each row of a small fixed
 * table. Passing rows are joined into one string, so a case is just two literals. A final test
 * covers the queries about a parsed filter.
 */
#include "catalogue/TableFilter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qel {
namespace {

// Rows of (Age, Exc); the filter's result is given as the list of Age values that pass.
const TRows kRows{{"Rob", "0"}, {"Abc", "10"}, {"Xyz", "29"}, {"Rob", "30"}, {"Abc", "40"},
                  {"", "31"},   {"Ma'", "20"}, {"Čes", "3"},  {"ab", ""}};

// The returned index is the position of the value within a row. A negative result makes the parser
// report an unknown field, as the Xyz case below shows.
int fFieldOf(std::string_view name) {
    if (name == "Age") return 0;
    if (name == "Exc") return 1;
    return -1;
}

// Brackets keep a row with an empty Age visible as [], and the result keeps the order of kRows,
// duplicates included.
std::string fPassing(const std::string& expression) {
    const TTableFilter filter = TTableFilter::fParse(expression, fFieldOf);
    std::string passing;
    for (const TRow& row : kRows)
        if (filter.fPasses(row)) passing += "[" + row[0] + "]";
    return passing;
}

struct TFilterCase {
    const char* expression;
    const char* passing;
};

class FilterEvaluation : public ::testing::TestWithParam<TFilterCase> {};

TEST_P(FilterEvaluation, PassesTheExpectedRows) {
    EXPECT_EQ(fPassing(GetParam().expression), GetParam().passing) << GetParam().expression;
}

// In the third case Exc>'29' leaves Rob (30), Abc (40), the empty Age (31) and Čes (3); the two
// inequalities then drop Rob and Abc. Cases are named by index because a test name cannot hold the
// blanks and quotes of an expression.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterEvaluation,
    ::testing::Values(
        // The forms the views build; codes compare as text, so "3" > "29" and "" < "0".
        TFilterCase{" Exc<='29' ", "[Rob][Abc][Xyz][Ma'][ab]"},
        TFilterCase{" Exc>'29' ", "[Rob][Abc][][Čes]"},
        TFilterCase{" Exc>'29' AND  Age<>'Rob' AND Age<>'Abc'", "[][Čes]"},
        TFilterCase{" Exc<='29' AND  Age<>'Rob'", "[Abc][Xyz][Ma'][ab]"},
        TFilterCase{" Age<>''", "[Rob][Abc][Xyz][Rob][Abc][Ma'][Čes][ab]"},
        TFilterCase{"", "[Rob][Abc][Xyz][Rob][Abc][][Ma'][Čes][ab]"},
        TFilterCase{" \t ", "[Rob][Abc][Xyz][Rob][Abc][][Ma'][Čes][ab]"},
        // AND in any letter case, no blanks needed around the operator or after a quote.
        TFilterCase{"Exc>'29'and Age<>'Rob' AnD Age<>'Abc'", "[][Čes]"},
        // The other operators, the doubled quote, and code-point order (upper case < lower < Č).
        TFilterCase{"Age='Rob'", "[Rob][Rob]"}, TFilterCase{"Age<'Rob'", "[Abc][Abc][][Ma']"},
        TFilterCase{"Age>='ab'", "[Čes][ab]"}, TFilterCase{"Age='Ma'''", "[Ma']"}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

struct TFilterError {
    const char* expression;
    const char* message;
};

class FilterErrors : public ::testing::TestWithParam<TFilterError> {};

TEST_P(FilterErrors, SaysWhatIsWrongAndWhere) {
    try {
        // The parsed filter is dropped, since the error has to come from parsing itself, before a
        // row is seen.
        TTableFilter::fParse(GetParam().expression, fFieldOf);
        FAIL() << "accepted: " << GetParam().expression;
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

// Positions start at 1, and an error at the end points one past the last character: Exc<='29' AND
// has 13 characters, so the missing field is at 14. AND needs a blank after it, so ANDAge is
// refused at its first letter. In the last case Exc starts at character 12, which would be 15 if
// bytes were counted, as č, š and ž take two each.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterErrors,
    ::testing::Values(
        // An ignored-agendas setting without the leading "#" gives this form.
        TFilterError{"' AND Age<>'Rob", "Filter: expected a field name at position 1"},
        TFilterError{" Xyz<='29'", "Filter: unknown field 'Xyz'"},
        TFilterError{"Age<>Rob", "Filter: expected a quoted text after '<>' at position 6"},
        TFilterError{"Age", "Filter: expected an operator (<=, >, <>, <, >=, =) after 'Age' at position 4"},
        TFilterError{"Age!='x'",
                     "Filter: expected an operator (<=, >, <>, <, >=, =) after 'Age' at position 4"},
        TFilterError{"Age<>'Rob", "Filter: the text starting at position 6 has no closing quote"},
        TFilterError{"Exc<='29' OR Age<>'Rob'", "Filter: expected AND at position 11"},
        TFilterError{"Exc<='29' ANDAge<>'Rob'", "Filter: expected AND at position 11"},
        TFilterError{"Exc<='29' AND", "Filter: expected a field name at position 14"},
        TFilterError{"Exc<='29' AND AND Age<>''", "Filter: unknown field 'AND'"},
        // Positions count characters, not bytes.
        TFilterError{"Age<>'čšž' Exc", "Filter: expected AND at position 12"}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST(TableFilter, ReportsTheFieldsItReads) {
    // The indexes are those fFieldOf gave: 1 for Exc, which the expression names, and 0 for Age,
    // which it does not.
    const TTableFilter filter = TTableFilter::fParse("Exc<='29'", fFieldOf);
    EXPECT_TRUE(filter.fUsesField(1));
    EXPECT_FALSE(filter.fUsesField(0));
    EXPECT_TRUE(TTableFilter::fParse("  ", fFieldOf).fIsEmpty());
}

} // namespace
} // namespace qel
