/*
 * Runs the text rules for dates, versions and messages against tables of input and expected
 * output, one parameterised suite per function. Each TEST_P body is written once, and the case
 * list instantiated below it carries the rules, so a changed rule normally means a changed list.
 * The date and version conversions answer input they cannot use with an empty string, and the
 * cases pin that down next to the usable input. The two message functions are compared with their
 * complete Slovak wording.
 */
#include "analysis/VersionRules.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

// Shared by the four conversion suites and by AgendaNote. An empty expected is itself a checked
// result: the function must return an empty string for that input.
struct TConversionCase {
    std::string input;
    std::string expected;
};

// googletest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be shown as a dump of the object's bytes.
void PrintTo(const TConversionCase& c, std::ostream* os) {
    *os << '"' << c.input << '"';
}

class DateSortable : public testing::TestWithParam<TConversionCase> {};
TEST_P(DateSortable, Converts) {
    EXPECT_EQ(fDateSortable(GetParam().input), GetParam().expected);
}
// Length ten and dots at the third and sixth place decide, not digits, which is why "ab.cd.efgh"
// converts. The accented case has ten characters but eighteen bytes, so a length test on bytes
// would wrongly refuse it.
INSTANTIATE_TEST_SUITE_P(Cases, DateSortable,
                         testing::Values(TConversionCase{"05.03.2014", "2014-03-05"},
                                         TConversionCase{"5.3.2014", ""},   // eight characters
                                         TConversionCase{"05-03-2014", ""}, // wrong separators
                                         TConversionCase{"ab.cd.efgh", "efgh-cd-ab"},
                                         TConversionCase{"05.03.20145", ""}, TConversionCase{"", ""},
                                         // Positions count characters, not bytes.
                                         TConversionCase{"čď.éí.áäôň", "áäôň-éí-čď"}));

class DateDotted : public testing::TestWithParam<TConversionCase> {};
TEST_P(DateDotted, Converts) {
    EXPECT_EQ(fDateDotted(GetParam().input), GetParam().expected);
}
// The way back: characters 9-10, 6-7 and 1-4 are joined with dots. Dots in the input are refused,
// and "2014-3-5" fails because it has eight characters.
INSTANTIATE_TEST_SUITE_P(Cases, DateDotted,
                         testing::Values(TConversionCase{"2014-03-05", "05.03.2014"},
                                         TConversionCase{"2014.03.05", ""}, TConversionCase{"2014-3-5", ""},
                                         TConversionCase{"", ""},
                                         TConversionCase{"ššťť-ľľ-žž", "žž.ľľ.ššťť"}));

class VersionCompact : public testing::TestWithParam<TConversionCase> {};
TEST_P(VersionCompact, Converts) {
    EXPECT_EQ(fVersionCompact(GetParam().input), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCompact,
    testing::Values(TConversionCase{"14.0.1.5", "14015"}, TConversionCase{"2014.1.2.3", "2014123"},
                    TConversionCase{"1.0.1.5", "1015"}, TConversionCase{"14.0.1", ""}, // six characters
                    TConversionCase{"14x0y1z5", "14015"}, TConversionCase{"14.0.10.5", "14..05"},
                    TConversionCase{"", ""}, TConversionCase{"č.ď.é.í", "čďéí"}));

class VersionDotted : public testing::TestWithParam<TConversionCase> {};
TEST_P(VersionDotted, Converts) {
    EXPECT_EQ(fVersionDotted(GetParam().input), GetParam().expected);
}
// The last three characters become one part each and the rest is the first part, so "2014123"
// splits into 2014, 1, 2, 3. "015" leaves nothing for the first part and yields an empty string.
INSTANTIATE_TEST_SUITE_P(Cases, VersionDotted,
                         testing::Values(TConversionCase{"14015", "14.0.1.5"},
                                         TConversionCase{"1015", "1.0.1.5"}, TConversionCase{"015", ""},
                                         TConversionCase{"", ""}, TConversionCase{"2014123", "2014.1.2.3"},
                                         TConversionCase{"čďéí", "č.ď.é.í"}));

struct TCompareCase {
    std::string a;
    std::string b;
    int sign;
};

void PrintTo(const TCompareCase& c, std::ostream* os) {
    *os << '"' << c.a << "\" vs \"" << c.b << '"';
}

class OrdinalCompare : public testing::TestWithParam<TCompareCase> {};
// EXPECT_EQ demands exactly -1, 0 or 1, not just a value of the right sign. The swapped call
// checks that both directions agree.
TEST_P(OrdinalCompare, OrdersAsText) {
    const auto& c = GetParam();
    EXPECT_EQ(fOrdinalCompare(c.a, c.b), c.sign);
    EXPECT_EQ(fOrdinalCompare(c.b, c.a), -c.sign);
}
// The first difference decides: "149" beats "1410" because '9' is above '1' at the third place.
// Adjacent literals join, so the first case compares "1414001" with "1313052". In the last case
// 0x7F against 0xC2 would come out reversed if the bytes were compared as signed char.
INSTANTIATE_TEST_SUITE_P(Cases, OrdinalCompare,
                         testing::Values(TCompareCase{"14"
                                                      "14001",
                                                      "13"
                                                      "13052",
                                                      1},                // version keys, identifier first
                                         TCompareCase{"149", "1410", 1}, // text, not number
                                         TCompareCase{"9", "10", 1}, TCompareCase{"14015", "14015", 0},
                                         TCompareCase{"1401", "14015", -1}, // a prefix is smaller
                                         TCompareCase{"", "0", -1}, TCompareCase{"29", "30", -1},
                                         TCompareCase{"20", "29", -1},
                                         TCompareCase{"2014-03-05", "2014-12-01", -1},
                                         TCompareCase{"a", "B", 1}, // case-sensitive: 'a' (0x61) > 'B' (0x42)
                                         TCompareCase{"z", "á", -1},          // U+007A < U+00E1
                                         TCompareCase{"ž", "€", -1},          // U+017E < U+20AC
                                         TCompareCase{"\x7F", "\xC2\x80", -1} // bytes compare unsigned
                                         ));

// The fields after the code stand in the order of the function's arguments. requiredVer is in
// compact form, and the message shows it dotted.
struct TInstructionCase {
    std::string code;
    std::string requiredIde;
    std::string requiredVer;
    std::string installedIde;
    std::string expected;
};

void PrintTo(const TInstructionCase& c, std::ostream* os) {
    *os << "code \"" << c.code << '"';
}

const std::string kTextWeb =
    "Aktualizácie je potrebné previesť cez web! Aktuálna verzia na disku je príliš stará!";

class InstructionText : public testing::TestWithParam<TInstructionCase> {};
TEST_P(InstructionText, Chooses) {
    const auto& c = GetParam();
    EXPECT_EQ(fInstructionText(c.code, c.requiredIde, c.requiredVer, c.installedIde), c.expected);
}
// Text that is no int is treated like code 0, while a number without a message, such as 15 or -1,
// gives an empty string. "+010" still reads as 10. Code 10 has two wordings: equal identifiers
// name the required version, different ones speak of the required program. With all identifiers
// empty they count as equal, and the empty version leaves "v !".
INSTANTIATE_TEST_SUITE_P(
    Cases, InstructionText,
    testing::Values(
        TInstructionCase{"0", "", "", "", kTextWeb}, TInstructionCase{"", "", "", "", kTextWeb},
        TInstructionCase{"abc", "", "", "", kTextWeb},
        TInstructionCase{" 20", "", "", "", kTextWeb}, // blanks make it no number
        TInstructionCase{"15", "", "", "", ""}, TInstructionCase{"-1", "", "", "", ""},
        TInstructionCase{"99999999999", "", "", "", kTextWeb}, // beyond int: no number
        TInstructionCase{
            "10", "14", "14015", "14",
            "Aktualizáciu je potrebné previesť neskôr, po inštalácii požadovanej verzie v14.0.1.5 !"},
        TInstructionCase{"10", "14", "14015", "13",
                         "Aktualizáciu je potrebné previesť neskôr, po inštalácii požadovaného programu !"},
        TInstructionCase{"10", "", "", "",
                         "Aktualizáciu je potrebné previesť neskôr, po inštalácii požadovanej verzie v !"},
        TInstructionCase{"+010", "14", "14015", "14 ", // identifiers compare exactly
                         "Aktualizáciu je potrebné previesť neskôr, po inštalácii požadovaného programu !"},
        TInstructionCase{"20", "", "", "", "Tlačidlom INŠTALOVAŤ preveďte aktualizáciu programu!"},
        TInstructionCase{"29", "", "", "",
                         "Používate síce aktuálnu verziu programu, ale so starším dátumom vydania!"},
        TInstructionCase{"30", "", "", "", "Používate aktuálnu verziu programu!"},
        TInstructionCase{"31", "", "", "",
                         "Používate aktuálnu verziu programu, dokonca s novším dátumom vydania!"},
        TInstructionCase{"40", "", "", "",
                         "Používate novú verziu programu, ktorá zatiaľ nebola publikovaná!"}));

class AgendaNote : public testing::TestWithParam<TConversionCase> {};
TEST_P(AgendaNote, Chooses) {
    EXPECT_EQ(fAgendaNote(GetParam().input), GetParam().expected);
}
// Unlike the instruction text, unreadable codes share the note of -1 here and not that of 0. 10,
// 15 and 20 give one note, while the neighbours 9, 21 and 41 give none.
INSTANTIATE_TEST_SUITE_P(
    Cases, AgendaNote,
    testing::Values(TConversionCase{"", "Agenda nie je inštalovaná!"},
                    TConversionCase{"x", "Agenda nie je inštalovaná!"},
                    TConversionCase{"-1", "Agenda nie je inštalovaná!"},
                    TConversionCase{"0", "Nainštalujte verzie z web stránky QEL!"}, TConversionCase{"9", ""},
                    TConversionCase{"10", "Nainštalujte chýbajúce verzie!"},
                    TConversionCase{"15", "Nainštalujte chýbajúce verzie!"},
                    TConversionCase{"20", "Nainštalujte chýbajúce verzie!"}, TConversionCase{"21", ""},
                    TConversionCase{"29", "Používate síce aktuálnu verziu, ale so starším dátumom vydania!"},
                    TConversionCase{"30", "Používate aktuálnu verziu!"},
                    TConversionCase{"31", "Používate aktuálnu verziu, dokonca s novším dátumom vydania!"},
                    TConversionCase{"40", "Používate novšiu verziu!"}, TConversionCase{"41", ""}));

} // namespace
} // namespace qel
