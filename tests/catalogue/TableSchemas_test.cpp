/*
 * Pins the field layout of four table schemas by comparing each with a literal list. A helper
 * reduces every field definition to its name and width, and the resulting vectors are compared
 * whole. An added, dropped, renamed, reordered or resized field therefore fails the test, and a
 * deliberate schema change has to be made in the list here too.
 */
#include "catalogue/TableSchemas.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qel {
namespace {

using TNamedWidths = std::vector<std::pair<std::string, int>>;

// Keeps the order of the schema and copies just name and width; other properties of a field
// definition are not covered by these tests.
TNamedWidths fNamedWidths(const std::vector<TFieldDef>& schema) {
    TNamedWidths fields;
    for (const TFieldDef& field : schema)
        fields.emplace_back(field.name, field.width);
    return fields;
}

// Every field of the four table files in file order, with the width that other copies of the files
// (and the views' columns) rely on.
TEST(TableSchemas, EveryFieldInOrderWithItsWidth) {
    // Names are compared with their case, and position counts as much as width: Ver and Rei are
    // both 7 wide, yet swapping them would fail.
    EXPECT_EQ(
        fNamedWidths(fSchemaUpd()),
        (TNamedWidths{{"Age", 3}, {"Ide", 5}, {"Ver", 7}, {"Dat", 10}, {"Fil", 50}, {"Rei", 7}, {"Rev", 7}}));
    EXPECT_EQ(fNamedWidths(fSchemaIde()), (TNamedWidths{{"Age", 3}, {"Ide", 5}, {"Nam", 50}, {"Exe", 50}}));
    // The fields starting with i and those starting with p repeat the same widths, 50, 5, 7 and
    // 10, for Nam, Ide, Ver and Dat, so a change to one group is not implied for the other.
    EXPECT_EQ(fNamedWidths(fSchemaAge()), (TNamedWidths{{"Age", 3},
                                                        {"Por", 1},
                                                        {"Web", 50},
                                                        {"Weo", 50},
                                                        {"Zip", 50},
                                                        {"i", 1},
                                                        {"iNam", 50},
                                                        {"iIde", 5},
                                                        {"iVer", 7},
                                                        {"iDat", 10},
                                                        {"p", 1},
                                                        {"pNam", 50},
                                                        {"pIde", 5},
                                                        {"pVer", 7},
                                                        {"pDat", 10},
                                                        {"Exc", 2},
                                                        {"Exa", 100}}));
    // The update list's Ide is 7 wide, unlike the 5 of the other tables.
    EXPECT_EQ(fNamedWidths(fSchemaAkt()), (TNamedWidths{{"Dat", 10},
                                                        {"Age", 3},
                                                        {"Por", 1},
                                                        {"Ide", 7},
                                                        {"Nam", 50},
                                                        {"Ver", 7},
                                                        {"Exc", 2},
                                                        {"Ext", 100},
                                                        {"Fil", 50},
                                                        {"Web", 50},
                                                        {"Weo", 50}}));
}

} // namespace
} // namespace qel
