// What the cells of the main lists show: display texts, row colours, action buttons and clicks.
#include "ui/ActionButton.h"
#include "ui/CellText.h"
#include "ui/RowColour.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

// One stored value, the field it belongs to and the text its cell must show.
struct TCellCase {
    const char* name;
    std::string field;
    std::string stored;
    std::string shown;
};

class CellText : public testing::TestWithParam<TCellCase> {};
TEST_P(CellText, ShowsTheDisplayForm) {
    EXPECT_EQ(fCellText(GetParam().field, GetParam().stored), GetParam().shown);
}
INSTANTIATE_TEST_SUITE_P(Fields, CellText,
                         testing::Values(TCellCase{"SortableDate", "Dat", "2014-03-05", "05.03.2014"},
                                         TCellCase{"DottedDateIsNotSortable", "Dat", "05.03.2014", ""},
                                         TCellCase{"InstalledDate", "pDat", "2026-01-01", "01.01.2026"},
                                         TCellCase{"FieldNameIgnoresCase", "IDAT", "2026-02-01",
                                                   "01.02.2026"},
                                         TCellCase{"EmptyDateStaysEmpty", "Dat", "", ""},
                                         TCellCase{"Version", "Ver", "14015", "v14.0.1.5"},
                                         TCellCase{"ThreeCharacterVersion", "pVer", "015", "v"},
                                         TCellCase{"FourCharacterVersion", "iver", "1000", "v1.0.0.0"},
                                         TCellCase{"EmptyVersionStaysEmpty", "Ver", "", ""},
                                         TCellCase{"OtherFieldUnchanged", "Nam", "2014-03-05", "2014-03-05"},
                                         TCellCase{"PrefixIsNotEnough", "Dátum", "2014-03-05", "2014-03-05"}),
                         [](const auto& param) { return std::string(param.param.name); });

struct TColourCase {
    std::string exc;
    TRowColour colour;
};

TEST(RowColour, FollowsTheVerdictCode) {
    // The code is judged as a number: " 0" is red like "0", and so is "x", which is no number.
    // Only the empty text is grey like 10. From 20 to 29 the row is normal; 30, 31 and 40 are
    // green, and values outside the known codes fall back to normal.
    const TColourCase cases[] = {
        {"0", TRowColour::Red},     {"x", TRowColour::Red},     {"", TRowColour::Grey},
        {"10", TRowColour::Grey},   {"20", TRowColour::Normal}, {"29", TRowColour::Normal},
        {"30", TRowColour::Green},  {"31", TRowColour::Green},  {"40", TRowColour::Green},
        {"41", TRowColour::Normal}, {"-5", TRowColour::Normal}, {" 0", TRowColour::Red},
    };
    // The quotes make an empty code or a leading space visible in the failure text.
    for (const TColourCase& c : cases)
        EXPECT_EQ(fRowColour(c.exc), c.colour) << '"' << c.exc << '"';
}

TEST(ActionButton, CaptionAndWeightByCode) {
    const std::string web = "https://www.qel.sk/aktualizacie/";
    struct TCase {
        std::string exc;
        std::string caption; // empty: no button
        bool bold;
    };
    // Single codes count, not ranges: 20 and 29 have a button, 25 between them has none. Code 0
    // offers the web address in place of an installation.
    const TCase cases[] = {
        {"0", "www.qel.sk/aktualizacie", false},
        {"20", "Inštalovať", true},
        {"29", "Inštalovať novšiu", true},
        {"30", "Preinštalovať", false},
        {"10", "", false},
        {"31", "", false},
        {"40", "", false},
        {"25", "", false},
    };
    for (const TCase& c : cases) {
        const auto button = fActionButton(c.exc, "zip/Rob/Rob2000.zip", web);
        // Stops the test on a mismatch, so the button is read below only where one is expected.
        ASSERT_EQ(button.has_value(), !c.caption.empty()) << c.exc;
        if (!button) continue;
        EXPECT_EQ(button->caption, c.caption);
        EXPECT_EQ(button->bold, c.bold) << c.exc;
    }
    // Without a file there is no button, not even for code 0, whose caption comes from the web
    // address and not from the file.
    EXPECT_FALSE(fActionButton("20", "", web));
    EXPECT_FALSE(fActionButton("0", "", web));
}

TEST(ActionButton, WebBaseCaptionDropsSchemeAndOneSlash) {
    // The scheme is dropped in either letter case along with the slash at the end; the slash
    // before "upd" stays.
    EXPECT_EQ(fWebBaseCaption("https://www.qel.sk/"), "www.qel.sk");
    EXPECT_EQ(fWebBaseCaption("https://www.qel.sk/upd/"), "www.qel.sk/upd");
    EXPECT_EQ(fWebBaseCaption("HTTPS://qel.sk"), "qel.sk");
    EXPECT_EQ(fWebBaseCaption(""), "");
}

TEST(ActionButton, ClickActsOnlyOnAFilledFilCellOfARow) {
    struct TCase {
        int recNo;
        std::string field;
        std::string fil;
        std::string exc;
        TFilAction action;
    };
    // A file under web/ opens its page whatever the code, even for "abc". A zip file installs only
    // with 20, 29 or 30, the codes that offer an installation button. Record number 0 means there
    // is no current row, and an empty file or another column does nothing.
    const TCase cases[] = {
        {1, "Fil", "web/Rob.html", "0", TFilAction::OpenPage},
        {1, "fil", "web/Rob.html", "abc", TFilAction::OpenPage},
        {3, "Fil", "zip/Rob/R.zip", "20", TFilAction::Install},
        {1, "Fil", "zip/Rob/R.zip", "29", TFilAction::Install},
        {1, "Fil", "zip/Rob/R.zip", "30", TFilAction::Install},
        {1, "Fil", "zip/Rob/R.zip", "10", TFilAction::None},
        {1, "Fil", "zip/Rob/R.zip", "31", TFilAction::None},
        {1, "Fil", "", "20", TFilAction::None},
        {1, "Nam", "zip/Rob/R.zip", "20", TFilAction::None},
        {0, "Fil", "zip/Rob/R.zip", "20", TFilAction::None},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(fFilAction(c.recNo, c.field, c.fil, c.exc), c.action)
            << c.recNo << ' ' << c.field << " '" << c.fil << "' " << c.exc;
}

TEST(ActionButton, CaptionStartTruncatesTowardZero) {
    // The arguments are the left edge, the right edge and the caption width: (10 + 130 - 60) / 2
    // is 40.
    EXPECT_EQ(fCaptionStart(10, 130, 60), 40);
    EXPECT_EQ(fCaptionStart(10, 131, 60), 40); // 40.5
    // A caption wider than the cell starts before it: -2.5 becomes -2, not -3.
    EXPECT_EQ(fCaptionStart(0, 10, 15), -2);
}

} // namespace
} // namespace qel
