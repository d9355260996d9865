/*
 * Checks the version details the program reports about itself and the messages it writes to a
 * stream when there is no dialog. One form of the version function takes the values as an
 * argument, which lets the table try incomplete sets; the other serves those configured by the
 * build. Both fill four strings and return a status, and the version and date then go into the
 * status panel text. The message class gets its stream from the caller, so the test can read what
 * was written.
 */
#include "shell/OwnVersion.h"

#include "shell/StderrMessages.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qel {
namespace {

struct TOwnCase {
    const char* name;
    TOwnVersionValues values;
    int status;
    std::string statusText;
};

class OwnVersionCases : public ::testing::TestWithParam<TOwnCase> {};

TEST_P(OwnVersionCases, StatusValuesAndStatusPanel) {
    const TOwnCase& c = GetParam();
    // Filled beforehand, so a value that is empty in the table must really be written over the old
    // text.
    std::string company = "x", version = "x", copyright = "x", datum = "x";
    EXPECT_EQ(fOwnVersionInfo(c.values, company, version, copyright, datum), c.status);
    EXPECT_EQ(company, c.values.company);
    EXPECT_EQ(version, c.values.fileVersion);
    EXPECT_EQ(copyright, c.values.copyright);
    EXPECT_EQ(datum, c.values.fileDatum);
    EXPECT_EQ(fOwnVersionStatusText(version, datum), c.statusText);
}

// The status is 0 when all four values are there, 1 when one is missing and 2 when none is given.
// The panel text keeps its fixed words in each case, so without version and date "v" is followed
// directly by " zo dňa ". The lambda turns the name into part of the test name, which may hold
// only letters, digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Values, OwnVersionCases,
    ::testing::Values(TOwnCase{"Complete",
                               {"QEL s.r.o.", "1.4.0.3", "(c) QEL", "15.12.2026"},
                               0,
                               "  QEL-Aktualizácie v1.4.0.3 zo dňa 15.12.2026"},
                      TOwnCase{"NoDatum",
                               {"QEL s.r.o.", "1.4.0.3", "(c) QEL", ""},
                               1,
                               "  QEL-Aktualizácie v1.4.0.3 zo dňa "},
                      TOwnCase{"NoCompany",
                               {"", "1.4.0.3", "(c) QEL", "15.12.2026"},
                               1,
                               "  QEL-Aktualizácie v1.4.0.3 zo dňa 15.12.2026"},
                      TOwnCase{"Nothing", {"", "", "", ""}, 2, "  QEL-Aktualizácie v zo dňa "}),
    [](const auto& param) { return param.param.name; });

// The build hands this test the values it configured (CMakeLists.txt), so a value lost or swapped on
// its way into the program shows here; the status of such values is settled by the table above.
TEST(OwnVersion, ValuesConfiguredByTheBuildAreServed) {
    // The values are assigned by position, in the same order as in the table rows. The four macros
    // must be defined for this test's build, or it does not compile.
    const TOwnVersionValues configured{QEL_COMPANY_NAME, QEL_FILE_VERSION, QEL_LEGAL_COPYRIGHT,
                                       QEL_FILE_DATUM};
    std::string company, version, copyright, datum;
    const int status = fOwnVersionInfo(company, version, copyright, datum);
    EXPECT_EQ(company, configured.company);
    EXPECT_EQ(version, configured.fileVersion);
    EXPECT_EQ(copyright, configured.copyright);
    EXPECT_EQ(datum, configured.fileDatum);
    std::string unused;
    // Only the status counts here, so one string takes all four outputs.
    EXPECT_EQ(status, fOwnVersionInfo(configured, unused, unused, unused, unused));
}

TEST(StderrMessages, OneLinePerMessageWithCaptionAndFirstOfferedAnswer) {
    std::ostringstream out;
    TStderrMessages messages(out);
    EXPECT_EQ(messages.fShow(TMsgKind::Error, "POZOR ! Chyba pri načítaní tabuliek!\r\rUnable to write to /x",
                             {TMsgButton::Ok}),
              TMsgButton::Ok);
    EXPECT_EQ(messages.fShow(TMsgKind::Confirmation, "Ukončiť program?", {TMsgButton::Yes, TMsgButton::No}),
              TMsgButton::Yes);
    // The answer does not follow the order of the list: Abort stands first, yet Cancel is
    // returned.
    EXPECT_EQ(messages.fShow(TMsgKind::Warning, "a\r\nb\rc\n", {TMsgButton::Abort, TMsgButton::Cancel}),
              TMsgButton::Cancel);
    // A run of line breaks becomes a single " / ", whether it is CR CR, CR LF or one character, so
    // each message stays on one line. A break at the end is replaced as well, which leaves the
    // trailing " / " in the last line.
    EXPECT_EQ(out.str(), "Chyba: POZOR ! Chyba pri načítaní tabuliek! / Unable to write to /x\n"
                         "Potvrdenie: Ukončiť program?\n"
                         "Upozornenie: a / b / c / \n");
}

} // namespace
} // namespace qel
