/*
 * Checks the functions that turn a computer's name, processor, memory and screens into text, and
 * the choice of the screen nearest to a window. The inputs are literals, so the expected results
 * do not depend on the machine running the tests. Screen resolutions run as one named
 * parameterized test per monitor layout, while the nearest screen is checked in a loop over a
 * table.
 */
#include "sysinfo/ComputerTexts.h"
#include "sysinfo/NearestScreen.h"
#include "sysinfo/ScreenResolutions.h"

#include <gtest/gtest.h>

#include <ostream>

namespace qel {
namespace {

TEST(ComputerName, AtMostFifteenCharacters) {
    // These names have 14 and 15 characters and stay whole; the next one is cut after its 15th.
    EXPECT_EQ(fComputerName("PC-UCTOVNICTVO"), "PC-UCTOVNICTVO");
    EXPECT_EQ(fComputerName("PC-UCTOVNICTVO1"), "PC-UCTOVNICTVO1");
    EXPECT_EQ(fComputerName("workstation-accounting.example.org"), "workstation-acc");
    // Cut by characters, never inside one.
    EXPECT_EQ(fComputerName("účtovníctvo-počítač"), "účtovníctvo-poč");
    // The explicit length 7 keeps the null character inside the view, which shows that the name
    // ends there.
    EXPECT_EQ(fComputerName(std::string_view("PC\0junk", 7)), "PC");
    EXPECT_EQ(fComputerName(""), "");
}

TEST(ProcessorInfo, NameAndCount) {
    EXPECT_EQ(fProcessorInfo("AMD Ryzen 5 3600 6-Core Processor", 12),
              "AMD Ryzen 5 3600 6-Core Processor (12)");
    EXPECT_EQ(fProcessorInfo("      Intel(R) Core(TM) i5-8500 CPU @ 3.00GHz ", 6),
              "Intel(R) Core(TM) i5-8500 CPU @ 3.00GHz (6)");
    // An empty or blank processor name becomes "x", while the count is kept.
    EXPECT_EQ(fProcessorInfo("", 4), "x (4)");
    EXPECT_EQ(fProcessorInfo("   ", 1), "x (1)");
}

TEST(MemorySize, MebibytesRoundedDown) {
    // The first value is 16263.625 MiB, so it shows rounding down; the last, 2^64 - 1, gives 2^44
    // - 1 and shows that the full range is handled.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {17053646848ull, "16263"}, {1048575, "0"}, {1048576, "1"}, {0, "0"}, {~0ull, "17592186044415"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(fMemorySize(bytes), text) << bytes;
}

struct TScreensCase {
    const char* name;
    std::vector<TScreenSize> screens;
    std::size_t mainIndex;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TScreensCase; failures then show the case name instead of raw bytes.
void PrintTo(const TScreensCase& c, std::ostream* os) {
    *os << c.name;
}

const TScreenSize kFullHd{1920, 1080};
const TScreenSize kSxga{1280, 1024};

// The main screen's size leads, and one entry of that size is left out of the rest, so the text
// has as many sizes as there are monitors. An index past the end gives an empty text.
const TScreensCase kScreensCases[] = {
    {"OneScreen", {kFullHd}, 0, "1920x1080"},
    {"TwoEqualWindowOnFirst", {kFullHd, kFullHd}, 0, "1920x1080, 1920x1080"},
    {"TwoEqualWindowOnSecond", {kFullHd, kFullHd}, 1, "1920x1080, 1920x1080"},
    {"WindowOnSecond", {kFullHd, kSxga}, 1, "1280x1024, 1920x1080"},
    {"WindowOnFirst", {kFullHd, kSxga}, 0, "1920x1080, 1280x1024"},
    // The first monitor of the main one's resolution is skipped, not the main one itself.
    {"FirstEqualSkipped", {kFullHd, kSxga, kSxga}, 2, "1280x1024, 1920x1080, 1280x1024"},
    {"NoScreenAtIndex", {kFullHd}, 1, ""},
    {"NoScreens", {}, 0, ""},
};

class ScreenResolutions : public testing::TestWithParam<TScreensCase> {};

TEST_P(ScreenResolutions, MainFirst) {
    EXPECT_EQ(fScreenResolutions(GetParam().screens, GetParam().mainIndex), GetParam().expected);
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Monitors, ScreenResolutions, testing::ValuesIn(kScreensCases),
                         [](const testing::TestParamInfo<TScreensCase>& param) { return param.param.name; });

TEST(NearestScreen, OverlapThenDistance) {
    // Two monitors side by side, a third below the second.
    const std::vector<TDesktopRect> screens = {
        {0, 0, 1920, 1080}, {1920, 0, 1280, 1024}, {1920, 1024, 1280, 1024}};
    // The rectangles are x, y, width, height. "Mostly on the first" spans x 1300 to 2230: 620
    // columns lie on the first screen and 310 on the second. "Mostly on the third" has 124 rows on
    // the second and 431 on the third.
    const struct {
        const char* name;
        TDesktopRect window;
        std::size_t expected;
    } cases[] = {
        {"inside the second", {2000, 100, 930, 555}, 1},
        {"mostly on the first", {1300, 100, 930, 555}, 0},
        {"mostly on the second", {1700, 100, 930, 555}, 1},
        {"mostly on the third", {2000, 900, 930, 555}, 2},
        {"left of all", {-2000, 500, 930, 555}, 0},
        {"right of the third", {4000, 1500, 930, 555}, 2},
        {"below the first, nearer the third", {1500, 3000, 930, 555}, 2},
        {"empty window on the second", {2500, 500, 0, 0}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fNearestScreen(screens, c.window), c.expected) << c.name;
    // Without screens the result is 0, which is no valid index; the NoScreens case above shows
    // that fScreenResolutions accepts that pair.
    EXPECT_EQ(fNearestScreen({}, {0, 0, 10, 10}), 0u);
}

} // namespace
} // namespace qel
