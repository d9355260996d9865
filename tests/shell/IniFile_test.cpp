/*
 * Checks that single INI values are read and written alike by the text functions, which work on a
 * string, and by the file functions, which work on a path. Each table row goes through both: the
 * string first, then the same content in a temporary folder, with one expected result for the two.
 * Rules on spelling, blanks, quotes, duplicates and line ends are therefore settled by adding a
 * row. The tests outside the tables cover the length limit and paths that are missing or cannot be
 * written.
 */
#include "shell/IniFile.h"
#include "shell/IniText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qel {
namespace {

struct TReadCase {
    const char* name;
    std::string content;
    std::string section;
    std::string key;
    std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const TReadCase& c, std::ostream* os) {
    *os << c.name;
}

class IniRead : public testing::TestWithParam<TReadCase> {};

TEST_P(IniRead, ReturnsValueAsProfileFunctionsDo) {
    const auto& c = GetParam();
    EXPECT_EQ(fIniTextValue(c.content, c.section, c.key), c.expected);
    // The same through a file on disk.
    test::TTempDir dir;
    const std::string path = dir.write("qelupd.ini", c.content);
    // Not empty at the start, so the rows that expect an empty result fail if the read leaves the
    // output as it was.
    std::string value = "stale";
    pIniReadString(path, c.section, c.key, value);
    EXPECT_EQ(value, c.expected);
}

// The search ends at the first section that matches, whatever its case: in first_section_wins the
// key stands only under the second header, so the result is empty. One pair of equal quotes is
// removed at most, so ""x"" becomes "x", while a lone or mismatched quote stays part of the value.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    testing::Values(
        TReadCase{"plain", "[OPTIONS]\r\nAktIgn=#Oby#Rob\r\n", "OPTIONS", "AktIgn", "#Oby#Rob"},
        TReadCase{"lf_endings", "[OPTIONS]\nAktCount=3\n", "OPTIONS", "AktCount", "3"},
        TReadCase{"no_final_eol", "[OPTIONS]\nAktCount=3", "OPTIONS", "AktCount", "3"},
        TReadCase{"missing_key", "[OPTIONS]\nAktCount=3\n", "OPTIONS", "AktIgn", ""},
        TReadCase{"missing_section", "[OTHER]\nAktIgn=x\n", "OPTIONS", "AktIgn", ""},
        TReadCase{"key_before_any_section", "AktIgn=x\n[OPTIONS]\n", "OPTIONS", "AktIgn", ""},
        TReadCase{"key_of_later_section", "[OPTIONS]\na=1\n[OTHER]\nAktIgn=x\n", "OPTIONS", "AktIgn", ""},
        TReadCase{"case_of_section_and_key", "[options]\nAKTIGN=#Rob\n", "OPTIONS", "AktIgn", "#Rob"},
        TReadCase{"case_of_slovak_key", "[Voľby]\nČÍSLO=7\n", "VOĽBY", "číslo", "7"},
        TReadCase{"blanks_around_key_value_header", "  [OPTIONS]  \n  AktIgn  =   #Rob  \t\n", "OPTIONS",
                  "AktIgn", "#Rob"},
        TReadCase{"blanks_around_arguments", "[OPTIONS]\nAktIgn=#Rob\n", " OPTIONS ", " AktIgn ", "#Rob"},
        TReadCase{"value_keeps_equals", "[OPTIONS]\nWebBase=https://h/?a=b=c\n", "OPTIONS", "WebBase",
                  "https://h/?a=b=c"},
        TReadCase{"double_quotes", "[S]\nk=\" a b \"\n", "S", "k", " a b "},
        TReadCase{"single_quotes", "[S]\nk='x'\n", "S", "k", "x"},
        TReadCase{"one_pair_only", "[S]\nk=\"\"x\"\"\n", "S", "k", "\"x\""},
        TReadCase{"mismatched_quotes_kept", "[S]\nk=\"x'\n", "S", "k", "\"x'"},
        TReadCase{"lone_quote_kept", "[S]\nk=\"\n", "S", "k", "\""},
        TReadCase{"empty_quotes", "[S]\nk=''\n", "S", "k", ""},
        TReadCase{"key_without_equals", "[S]\nk\n", "S", "k", ""},
        TReadCase{"first_key_wins", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        TReadCase{"first_section_wins", "[S]\na=1\n[s]\nk=2\n", "S", "k", ""},
        TReadCase{"comment_is_no_key", "[S]\n;k=1\nk=2\n", "S", "k", "2"},
        TReadCase{"bom_skipped", "\xEF\xBB\xBF[OPTIONS]\r\nAktIgn=#Rob\r\n", "OPTIONS", "AktIgn", "#Rob"},
        TReadCase{"unclosed_header_is_no_section", "[S\nk=1\n", "S", "k", ""},
        TReadCase{"empty_file", "", "S", "k", ""}));

TEST(IniRead, CutsValueAt2047Characters) {
    std::string longText;
    for (int i = 0; i < 2100; ++i)
        longText += "č"; // two bytes each: the cut counts characters
    // The 2100 letters take 4200 bytes and the first 2047 of them take 4094. A cut at 2047 bytes
    // would instead end in the middle of the 1024th letter.
    EXPECT_EQ(fIniTextValue("[S]\nk=" + longText + "\n", "S", "k"), longText.substr(0, 2047 * 2));
    // The limit is inclusive: a value of exactly 2047 characters comes back whole.
    const std::string exact(2047, 'a');
    EXPECT_EQ(fIniTextValue("[S]\nk=" + exact + "\n", "S", "k"), exact);
    // Quotes are removed before the cut.
    EXPECT_EQ(fIniTextValue("[S]\nk=\"" + exact + "\"\n", "S", "k"), exact);
}

TEST(IniRead, MissingFileOrFolderLeavesValueEmpty) {
    test::TTempDir dir;
    std::string value = "stale";
    // A file that cannot be read is no error for the caller: the value is emptied and no exception
    // comes out, as one would fail this test.
    pIniReadString(dir.folder() + "none.ini", "OPTIONS", "AktIgn", value);
    EXPECT_EQ(value, "");
    value = "stale";
    pIniReadString(dir.folder(), "OPTIONS", "AktIgn", value); // a folder, not a file
    EXPECT_EQ(value, "");
}

// Both before and after are the whole content, so a change to a neighbouring line, a blank line or
// a line end fails the case too. The value read back has its own field because it can differ from
// the value written, as it does when line breaks are replaced.
struct TWriteCase {
    const char* name;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
    std::string readBack; // what a read of the key gives afterwards
};

void PrintTo(const TWriteCase& c, std::ostream* os) {
    *os << c.name;
}

class IniWrite : public testing::TestWithParam<TWriteCase> {};

TEST_P(IniWrite, KeepsEveryOtherLine) {
    const auto& c = GetParam();
    EXPECT_EQ(fIniTextWithValue(c.before, c.section, c.key, c.value), c.after);
    test::TTempDir dir;
    const std::string path = dir.write("qelupd.ini", c.before);
    fIniWriteString(path, c.section, c.key, c.value);
    EXPECT_EQ(dir.read("qelupd.ini"), c.after);
    std::string readBack;
    pIniReadString(path, c.section, c.key, readBack);
    EXPECT_EQ(readBack, c.readBack);
}

// New lines take the line end already used in the content, and CRLF when there is none. Replacing
// a value keeps the spelling of the key but drops the blanks around it: "  aktcount = 1 " becomes
// "aktcount=2". A new key goes before the blank line that closes its section, and a new section is
// set off by one blank line unless one is there. Each CR or LF in a value becomes one space, so a
// CRLF leaves two.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    testing::Values(
        TWriteCase{"empty_file_gets_crlf", "", "OPTIONS", "AktCount", "3", "[OPTIONS]\r\nAktCount=3\r\n",
                   "3"},
        TWriteCase{"replace_in_place_crlf",
                   "; top\r\n[OPTIONS]\r\nAktIgn=#Rob\r\nAktCount=1\r\n\r\n[X]\r\ny=2\r\n", "OPTIONS",
                   "AktCount", "12", "; top\r\n[OPTIONS]\r\nAktIgn=#Rob\r\nAktCount=12\r\n\r\n[X]\r\ny=2\r\n",
                   "12"},
        TWriteCase{"replace_keeps_key_spelling", "[options]\n  aktcount = 1 \n", "OPTIONS", "AktCount", "2",
                   "[options]\naktcount=2\n", "2"},
        TWriteCase{"add_key_at_end_of_section_lf", "[OPTIONS]\nAktIgn=#Rob\n\n[X]\ny=2\n", "OPTIONS",
                   "AktCount", "0", "[OPTIONS]\nAktIgn=#Rob\nAktCount=0\n\n[X]\ny=2\n", "0"},
        TWriteCase{"add_key_to_last_section_without_eol", "[X]\ny=2\n[OPTIONS]\nAktIgn=", "OPTIONS",
                   "AktCount", "5", "[X]\ny=2\n[OPTIONS]\nAktIgn=\nAktCount=5\n", "5"},
        TWriteCase{"add_section_at_end", "[X]\r\ny=2", "OPTIONS", "AktIgn", "#Oby#Rob",
                   "[X]\r\ny=2\r\n\r\n[OPTIONS]\r\nAktIgn=#Oby#Rob\r\n", "#Oby#Rob"},
        TWriteCase{"add_section_after_blank_line", "[X]\ny=2\n\n", "OPTIONS", "AktIgn", "",
                   "[X]\ny=2\n\n[OPTIONS]\nAktIgn=\n", ""},
        TWriteCase{"first_of_duplicate_keys", "[S]\nk=1\nk=2\n", "S", "K", "3", "[S]\nk=3\nk=2\n", "3"},
        TWriteCase{"first_of_duplicate_sections", "[S]\na=1\n\n[S]\nk=2\n", "S", "k", "3",
                   "[S]\na=1\nk=3\n\n[S]\nk=2\n", "3"},
        TWriteCase{"bom_kept", "\xEF\xBB\xBF[S]\r\nk=1\r\n", "S", "k", "2", "\xEF\xBB\xBF[S]\r\nk=2\r\n",
                   "2"},
        TWriteCase{"value_with_equals", "[S]\n", "S", "WebBase", "https://h/?a=b",
                   "[S]\nWebBase=https://h/?a=b\n", "https://h/?a=b"},
        TWriteCase{"line_breaks_cannot_add_keys", "[S]\n", "S", "k", "a\r\n[S]\nx=1", "[S]\nk=a  [S] x=1\n",
                   "a  [S] x=1"}));

TEST(IniWrite, CreatesMissingFile) {
    test::TTempDir dir;
    const std::string path = dir.folder() + "qelupd.ini";
    fIniWriteString(path, "OPTIONS", "AktCount", "7");
    EXPECT_EQ(dir.read("qelupd.ini"), "[OPTIONS]\r\nAktCount=7\r\n");
}

TEST(IniWrite, FailedWriteNamesTheFile) {
    test::TTempDir dir;
    // Permissions do not stop root, so the failures are made of paths no one can write to.
    const std::vector<std::string> paths = {dir.folder() + "missing/qelupd.ini", dir.folder() + "folder.ini"};
    // The list above holds only strings, so the folder has to exist before the loop. The first
    // path fails for want of its parent folder, the second because a folder already has that name.
    std::filesystem::create_directory(dir.path() / "folder.ini");
    for (const auto& path : paths) {
        try {
            fIniWriteString(path, "OPTIONS", "AktCount", "1");
            // Reached only when the write did not throw. The failure is not fatal, so the other
            // path is still tried.
            ADD_FAILURE() << "no error for " << path;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
        }
    }
    // The failed write must not have replaced the folder with a file.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder.ini"));
}

} // namespace
} // namespace qel
