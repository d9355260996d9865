#include "common/AsciiCase.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace qel {
namespace {

// 0xC1 and 0xE1 are Á and á in ISO-8859-2, 0xA9 and 0xB9 are Š and š: a lower-casing that asks the
// locale turns the capitals into the small letters under such a locale.
const std::string kCodePageText = "\xC1\xA9ZAP\xB9";

void pExpectAsciiOnly() {
    EXPECT_EQ(fAsciiLower("Service Pack 3 AMD64"), "service pack 3 amd64");
    EXPECT_EQ(fAsciiLower(kCodePageText), "\xC1\xA9zap\xB9");
    EXPECT_EQ(fAsciiLower("\xC3\x81@[`{"), "\xC3\x81@[`{");
    EXPECT_TRUE(fSameIgnoringAsciiCase("UTF-8", "utf-8"));
    EXPECT_FALSE(fSameIgnoringAsciiCase("\xC1", "\xE1"));
    EXPECT_FALSE(fSameIgnoringAsciiCase("utf-8", "utf-8 "));
    EXPECT_TRUE(fStartsWithIgnoringAsciiCase("HTTPS://host/", "https://"));
    EXPECT_FALSE(fStartsWithIgnoringAsciiCase("http", "https://"));
}

TEST(AsciiCase, LowersOnlyAsciiLetters) {
    pExpectAsciiOnly();
}

// Under a single-byte locale std::tolower lowers the letters of the code page as well; a lower-casing
// of ASCII names must not. The locale is compiled for the test when the system has the tools.
TEST(AsciiCase, LeavesCodePageLettersAloneUnderSingleByteLocale) {
    const test::TTempDir dir;
    const std::string command =
        "localedef -i sk_SK -f ISO-8859-2 '" + dir.folder() + "sk_SK.ISO-8859-2' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "localedef cannot build sk_SK.ISO-8859-2";
    ::setenv("LOCPATH", dir.path().c_str(), 1);
    const bool switched = std::setlocale(LC_CTYPE, "sk_SK.ISO-8859-2") != nullptr;
    ::unsetenv("LOCPATH");
    ASSERT_TRUE(switched);
    // The premise: this locale does lower Á. Opaque to the compiler, which folds tolower of a
    // constant as if the locale were C.
    volatile int capital = 0xC1;
    const int localeLower = std::tolower(capital);
    pExpectAsciiOnly();
    std::setlocale(LC_CTYPE, "C");
    EXPECT_EQ(localeLower, 0xE1);
}

} // namespace
} // namespace qel
