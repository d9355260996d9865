/*
 * Checks the options window's logic without showing a window: which agendas get a tick box, how
 * the ticks become the stored list of ignored agendas, and what happens on closing. The list is
 * one text with "#" before each code; fAgendaBoxes reads it together with the table rows, and
 * fIgnoredListBuild writes it back from the boxes. fOptionsCloseQuery decides whether to ask, save
 * or stay open, with recorded messages in place of real dialogs and a callback in place of the
 * save.
 */
#include "ui/AgendaBoxes.h"

#include "support/IdeTable.h"
#include "support/RecordingMessages.h"
#include "ui/OptionsCloseQuery.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <stdexcept>

namespace qel {
namespace {

using test::pIdeTableFill;
using test::TRecordingMessages;

TEST(IgnoredListHas, ComparesWholeItems) {
    // An item runs from its "#" to the next one or to the end, and must equal the code. "Rob"
    // without a "#" is therefore no item, and in "#Robot#Rob" the partial match at the front must
    // not end the search.
    const struct {
        const char* list;
        const char* code;
        bool has;
    } cases[] = {
        {"#Oby#Rob", "Oby", true}, {"#Oby#Rob", "Rob", true},   {"#Rob", "Ro", false},
        {"#Rob", "ob", false},     {"#Ro", "Rob", false},       {"", "Rob", false},
        {"Rob", "Rob", false},     {"#Robot#Rob", "Rob", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fIgnoredListHas(c.list, c.code), c.has) << c.list << " / " << c.code;
}

TEST(AgendaBoxes, OneBoxPerAgendaInFirstSeenOrderNamedByItsFirstRow) {
    TTable tIde;
    // "Ro" after "Rob": a text search of the seen codes would give it no box, and "#Rob" in the old
    // list would show it ticked.
    pIdeTableFill(tIde,
                  {{"Rob", "Zmluvy"}, {"Oby", "Objednávky"}, {"Rob", "Zmluvy – tlač"}, {"Ro", "Rozpočet"}});
    // Puts the cursor on row 4, so the check below can tell whether the walk over the rows brought
    // it back.
    tIde.Last();
    const std::vector<TAgendaBox> boxes = fAgendaBoxes(tIde, "#Rob#Old");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].code, "Rob");
    // The third row has the same code with a longer name; the first one seen stays.
    EXPECT_EQ(boxes[0].name, "Zmluvy");
    EXPECT_TRUE(boxes[0].ticked);
    EXPECT_EQ(boxes[1].code, "Oby");
    EXPECT_FALSE(boxes[1].ticked);
    EXPECT_EQ(boxes[2].code, "Ro");
    EXPECT_EQ(boxes[2].name, "Rozpočet");
    EXPECT_FALSE(boxes[2].ticked);
    // The grid that shows the table keeps its row.
    EXPECT_EQ(tIde.RecNo(), 4);

    // A table that was not opened gives no boxes instead of an error.
    TTable closed;
    EXPECT_TRUE(fAgendaBoxes(closed, "#Rob").empty());
}

TEST(IgnoredListBuild, TickedBoxesInBoxOrder) {
    // The order is that of the boxes, not of the alphabet, and with nothing ticked the list is
    // empty, without a lone "#".
    EXPECT_EQ(fIgnoredListBuild({{"Oby", "", true}, {"Abc", "", false}, {"Rob", "", true}}), "#Oby#Rob");
    EXPECT_EQ(fIgnoredListBuild({{"Oby", "", false}, {"Rob", "", false}}), "");
    // A stale code of the old list has no box, so a save drops it.
    TTable tIde;
    pIdeTableFill(tIde, {{"Rob", "Zmluvy"}, {"Abc", "Účtovníctvo"}});
    EXPECT_EQ(fIgnoredListBuild(fAgendaBoxes(tIde, "#Old#Rob")), "#Rob");
}

TEST(AgendaBoxName, CodeIsTheWholeTextAfterThePrefix) {
    // Name and code must convert back and forth without loss, for any length of code and for the
    // empty one too.
    for (const char* code : {"Rob", "Ro", "Longer", ""})
        EXPECT_EQ(fAgendaBoxCode(fAgendaBoxName(code)), code);
    // A name without the expected prefix is an error, not an empty code.
    EXPECT_THROW(fAgendaBoxCode("xxRob"), std::runtime_error);
}

TEST(OptionsHeight, TwentyPixelsABoxWithinTheScreen) {
    // 105 pixels plus 20 for each box: 12 boxes give 345. The second argument is the upper limit,
    // so 100 boxes, 2105 pixels, are held to 1040, and 46 boxes just fill 1025.
    EXPECT_EQ(fOptionsHeight(12, INT_MAX), 345);
    EXPECT_EQ(fOptionsHeight(0, INT_MAX), 105);
    EXPECT_EQ(fOptionsHeight(100, 1040), 1040);
    EXPECT_EQ(fOptionsHeight(46, 1025), 1025);
}

struct TCloseCase {
    const char* name;
    TOptionsEvent event;
    bool changed;
    TMsgButton answer; // None: no question expected
    bool saveFails;
    TOptionsClose outcome;
    // Whether a save was attempted; it is true for a failed one too.
    bool saved;
};

void PrintTo(const TCloseCase& c, std::ostream* os) {
    *os << c.name;
}

class OptionsCloseQuery : public ::testing::TestWithParam<TCloseCase> {};

TEST_P(OptionsCloseQuery, DecidesTheAttempt) {
    const TCloseCase& c = GetParam();
    TRecordingMessages messages;
    // The answer is queued up front, because the question is asked and answered inside the call
    // below.
    if (c.answer != TMsgButton::None) messages.answers.push_back(c.answer);
    // A copy that the call can change: the event must be back at Next afterwards, or the next
    // attempt would be taken for this one.
    TOptionsEvent Event = c.event;
    int saves = 0;
    const TOptionsClose outcome = fOptionsCloseQuery(Event, c.changed, messages, [&] {
        // Counted before the throw, so that a failing save still counts as an attempt.
        ++saves;
        if (c.saveFails) throw std::runtime_error("broken");
        return true;
    });
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(saves > 0, c.saved);
    EXPECT_EQ(Event, TOptionsEvent::Next);
    std::vector<std::string> expected;
    if (c.answer != TMsgButton::None) {
        expected.push_back("Uložiť prevedené zmeny ?");
        EXPECT_EQ(messages.messages[0].kind, TMsgKind::Confirmation);
        EXPECT_EQ(messages.messages[0].buttons,
                  TMsgButtons({TMsgButton::Yes, TMsgButton::No, TMsgButton::Abort}).mask());
    }
    if (c.saveFails) expected.push_back("Chyba pri ukladaní údajov!");
    // Comparing the whole list also shows that no further message appeared, and that the error
    // follows the question.
    EXPECT_EQ(messages.texts(), expected);
    if (c.saveFails) {
        EXPECT_EQ(messages.messages.back().kind, TMsgKind::Error);
    }
}

using enum TOptionsEvent;
// Unchanged options close as Cancel without a question, and Save does not ask even when there are
// changes. Otherwise the answer decides: Yes saves, No drops the changes, Abort keeps the window
// open. A failed save is Refused in both ways of reaching it, so the window stays open with the
// edits.
const TCloseCase kCloseCases[] = {
    {"KoniecUntouched", Exit, false, TMsgButton::None, false, TOptionsClose::Cancel, false},
    {"CloseBoxUntouched", Next, false, TMsgButton::None, false, TOptionsClose::Cancel, false},
    {"UlozitAsksNothing", Save, true, TMsgButton::None, false, TOptionsClose::Ok, true},
    {"ChangedYesSaves", Exit, true, TMsgButton::Yes, false, TOptionsClose::Ok, true},
    {"ChangedNoLeaves", Exit, true, TMsgButton::No, false, TOptionsClose::Cancel, false},
    {"ChangedAbortStays", Next, true, TMsgButton::Abort, false, TOptionsClose::Refused, false},
    {"FailedSaveStays", Save, true, TMsgButton::None, true, TOptionsClose::Refused, true},
    {"YesWithFailedSaveStays", Exit, true, TMsgButton::Yes, true, TOptionsClose::Refused, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, OptionsCloseQuery, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<TCloseCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace qel
