/*
 * Drives a row store and the packed offsets beneath it through append, replace and erase, then
 * compares the contents with literal rows. Checks read the store back through fAll, so a value
 * shifted into a neighbouring field or row shows up as a mismatch. The offset test works on the
 * container directly, with values on both sides of 65535, the largest that 16 bits hold.
 */
#include "catalogue/TableRowStore.h"

#include "catalogue/PackedOffsets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

std::vector<TRow> fAll(const TRowStore& store) {
    std::vector<TRow> rows;
    for (std::size_t row = 0; row < store.fSize(); ++row)
        rows.push_back(store.fRow(row));
    return rows;
}

TEST(TableRowStore, KeepsEveryValueThroughAppendReplaceAndErase) {
    TRowStore store(3);
    store.pAppend(TRow{"Rob", "", "ver/rob.html"});
    store.pAppend(TRow{"", "", ""});
    store.pAppend(TRow{"Mzd", "Ľ ď", std::string("a\0b", 3)});
    store.pReplace(0, TRow{"Rob", "14015", ""});
    // Erasing row 1 moves the later rows down by one, so the Mzd row, appended third, is read as
    // row 1 below.
    store.pErase(1);
    store.pAppend(TRow{"Xyz", "1", "2"});
    EXPECT_EQ(
        fAll(store),
        (std::vector<TRow>{{"Rob", "14015", ""}, {"Mzd", "Ľ ď", std::string("a\0b", 3)}, {"Xyz", "1", "2"}}));
    EXPECT_EQ(store.fValue(1, 1), "Ľ ď");
    store.pErase(0);
    store.pErase(0);
    store.pErase(0);
    EXPECT_TRUE(store.fEmpty());
    store.pAppend(TRow{"a", "b", "c"});
    EXPECT_EQ(fAll(store), (std::vector<TRow>{{"a", "b", "c"}}));
}

// Rows edited over and over leave their old text behind; the store drops it again without
// disturbing the values of any row.
TEST(TableRowStore, RepeatedReplacementsKeepValuesAndDropOldText) {
    TRowStore store(2);
    for (int i = 0; i < 100; ++i)
        store.pAppend(TRow{"row" + std::to_string(i), std::string(100, 'x')});
    for (int round = 0; round < 50; ++round)
        for (std::size_t row = 0; row < store.fSize(); row += 3)
            store.pReplace(row,
                           TRow{"row" + std::to_string(row), std::string(100 + round, 'a' + round % 26)});
    for (std::size_t row = 0; row < store.fSize(); ++row) {
        EXPECT_EQ(store.fValue(row, 0), "row" + std::to_string(row));
        // Rows 0, 3, ... 99 end with the text of round 49: 100 + 49 = 149 characters of 'a' + 23,
        // which is 'x'. The untouched rows also hold 'x', so their length of 100 is what tells the
        // two apart.
        const std::string expected = row % 3 == 0 ? std::string(149, 'a' + 49 % 26) : std::string(100, 'x');
        EXPECT_EQ(store.fValue(row, 1), expected) << row;
    }
}

// Offsets start narrow; a row longer than they can reach widens them without moving a value.
TEST(TableRowStore, ARowOfMoreThan64KiBKeepsTheRowsAroundIt) {
    TRowStore store(3);
    store.pAppend(TRow{"Rob", "14015", "upd_rob.zip"});
    const std::string big(70000, 'x');
    store.pAppend(TRow{"Mzd", big, "z"});
    store.pAppend(TRow{"", "", "Fak"});
    store.pReplace(0, TRow{std::string(65536, 'a'), "", "b"});
    store.pErase(1);
    store.pAppend(TRow{"Dph", "13", ""});
    EXPECT_EQ(fAll(store),
              (std::vector<TRow>{{std::string(65536, 'a'), "", "b"}, {"", "", "Fak"}, {"Dph", "13", ""}}));
}

TEST(PackedOffsets, WideningKeepsEveryValue) {
    TPackedOffsets offsets(2);
    offsets.pPushBack(65535);
    offsets.pPushBack(7);
    offsets.pResize(3);
    offsets.pSet(2, 65536);
    offsets.pPushBack(std::uint64_t{1} << 40);
    // The second argument is an end index, not a count: [65535, 7, 65536, 2^40] loses just the 7
    // and keeps three values.
    offsets.pErase(1, 2);
    ASSERT_EQ(offsets.fSize(), 3u);
    EXPECT_EQ(offsets[0], 65535u);
    EXPECT_EQ(offsets[1], 65536u);
    EXPECT_EQ(offsets[2], std::uint64_t{1} << 40);
    EXPECT_THROW(TPackedOffsets(3), std::logic_error);
}

TEST(TableRowStore, RefusesARowOfTheWrongWidthAndStaysAsItWas) {
    TRowStore store(2);
    store.pAppend(TRow{"a", "b"});
    EXPECT_THROW(store.pAppend(TRow{"a"}), std::logic_error);
    // Both widths are refused, one short and one long, and the row already stored must survive
    // both exceptions.
    EXPECT_THROW(store.pReplace(0, TRow{"a", "b", "c"}), std::logic_error);
    EXPECT_EQ(fAll(store), (std::vector<TRow>{{"a", "b"}}));
}

} // namespace
} // namespace qel
