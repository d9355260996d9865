/*
 * Checks two steps of choosing a display: which Qt platforms are worth trying, and whether a
 * display really answers. The first is a table of cases in which arguments and environment are
 * passed in as plain values, so the process environment plays no part. The second reads the real
 * DISPLAY and WAYLAND_DISPLAY variables, so those tests change them for a moment and put the old
 * values back.
 */
#include "platform/DisplayConnect.h"
#include "platform/QtPlatformChoice.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qel {
namespace {

struct TChoiceCase {
    const char* name;
    std::vector<std::string> arguments;
    // The cases fill this in the order X display, Wayland display, session type, platform choice;
    // {} means unset, which differs from an empty text.
    TPlatformEnvironment environment;
    std::vector<std::string> candidates;
};

// GoogleTest finds this by its name and prints the case's name instead of its raw bytes.
void PrintTo(const TChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class QtPlatformChoiceTest : public ::testing::TestWithParam<TChoiceCase> {};

TEST_P(QtPlatformChoiceTest, TriesWhatQtWouldTry) {
    // The order counts as well: Wayland has to come before xcb where both are expected.
    EXPECT_EQ(fQtPlatformCandidates(GetParam().arguments, GetParam().environment), GetParam().candidates);
}

const std::string kSelf = "qelupd";

// In the list case, "wayland:nocsd;;xcb:dpi=96" is split at the semicolons, the empty entry is
// dropped and the options after the colon are cut off, leaving wayland and xcb.
INSTANTIATE_TEST_SUITE_P(
    Environments, QtPlatformChoiceTest,
    ::testing::Values(
        TChoiceCase{"nothing_set_still_tries_the_default", {kSelf}, {}, {"xcb"}},
        TChoiceCase{"x_display", {kSelf}, {":0", {}, {}, {}}, {"xcb"}},
        // Qt asks whether the variable is set, not whether it holds anything.
        TChoiceCase{"empty_display_counts_as_set", {kSelf}, {"", {}, {}, {}}, {"xcb"}},
        TChoiceCase{"wayland_before_x", {kSelf}, {":0", "wayland-0", {}, {}}, {"wayland", "xcb"}},
        TChoiceCase{
            "wayland_session_without_its_variable", {kSelf}, {{}, {}, "wayland", {}}, {"wayland", "xcb"}},
        TChoiceCase{"x11_session_is_no_wayland", {kSelf}, {":0", {}, "x11", {}}, {"xcb"}},
        TChoiceCase{"environment_choice_wins", {kSelf}, {":0", "wayland-0", {}, "offscreen"}, {"offscreen"}},
        TChoiceCase{"empty_environment_choice_is_none", {kSelf}, {":0", {}, {}, ""}, {"xcb"}},
        TChoiceCase{
            "list_with_options", {kSelf}, {{}, {}, {}, "wayland:nocsd;;xcb:dpi=96"}, {"wayland", "xcb"}},
        TChoiceCase{"argument_wins_over_environment",
                    {kSelf, "-platform", "minimal"},
                    {{}, {}, {}, "xcb"},
                    {"minimal"}},
        TChoiceCase{"last_argument_wins", {kSelf, "--platform", "xcb", "-platform", "vnc"}, {}, {"vnc"}},
        TChoiceCase{"argument_without_value_is_ignored", {kSelf, "-platform"}, {":0", {}, {}, {}}, {"xcb"}},
        TChoiceCase{"program_name_is_no_argument", {"-platform", "vnc"}, {}, {"xcb"}}));

// A scope in which DISPLAY names the given value (or is unset) and is restored afterwards.
class TDisplayVariable {
  public:
    explicit TDisplayVariable(const std::optional<std::string>& value) {
        // Copied at once, because the pointer from getenv may no longer be valid after setenv.
        if (const char* old = std::getenv("DISPLAY")) old_ = old;
        if (value)
            setenv("DISPLAY", value->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    ~TDisplayVariable() {
        if (old_)
            setenv("DISPLAY", old_->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

  private:
    std::optional<std::string> old_;
};

TEST(DisplayConnect, XDisplayThatAnswersAndOneThatIsGone) {
    test::TVirtualDisplay server;
    {
        const TDisplayVariable display(server.fName());
        EXPECT_TRUE(fXDisplayConnects());
    }
    server.pStop();
    // The first name worked a moment ago, so only the stopped server can make it fail.
    for (const std::optional<std::string>& stale :
         {std::optional<std::string>(server.fName()), std::optional<std::string>("localhost:77.0"),
          std::optional<std::string>(""), std::optional<std::string>()}) {
        const TDisplayVariable display(stale);
        EXPECT_FALSE(fXDisplayConnects()) << stale.value_or("(unset)");
    }
}

TEST(DisplayConnect, WaylandCompositorThatIsNotThere) {
    const char* old = std::getenv("WAYLAND_DISPLAY");
    // An unset variable is remembered as such, so it is not left behind as an empty one.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("WAYLAND_DISPLAY", "qel-no-compositor", 1);
    EXPECT_FALSE(fWaylandDisplayConnects());
    if (saved)
        setenv("WAYLAND_DISPLAY", saved->c_str(), 1);
    else
        unsetenv("WAYLAND_DISPLAY");
}

} // namespace
} // namespace qel
