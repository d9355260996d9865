#include "shell/Folders.h"
#include "shell/IniFile.h"
#include "support/TempDir.h"
#include "ui/TfData.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace qel {
namespace {

// The bytes of UTF-16 code units, written out by hand so the test does not share the converter.
std::string fUtf16Bytes(std::u16string_view units, bool little) {
    std::string out;
    for (const char16_t u : units) {
        const auto low = static_cast<char>(u & 0xFF);
        const auto high = static_cast<char>(u >> 8);
        out += little ? low : high;
        out += little ? high : low;
    }
    return out;
}

struct TEncodingCase {
    const char* name;
    std::string before;   // the file's bytes
    std::string aktIgn;   // AktIgn as read, UTF-8
    std::string after;    // the file's bytes after AktCount=3 was written
    std::string newValue; // what is written to AktCount
};

void PrintTo(const TEncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class IniEncoding : public testing::TestWithParam<TEncodingCase> {};

TEST_P(IniEncoding, ReadsAndWritesBackInTheFilesOwnEncoding) {
    const auto& c = GetParam();
    test::TTempDir dir;
    const std::string path = dir.write("qelupd.ini", c.before);
    std::string value;
    pIniReadString(path, "OPTIONS", "AktIgn", value);
    EXPECT_EQ(value, c.aktIgn);
    fIniWriteString(path, "OPTIONS", "AktCount", c.newValue);
    EXPECT_EQ(dir.read("qelupd.ini"), c.after);
    pIniReadString(path, "OPTIONS", "AktIgn", value);
    EXPECT_EQ(value, c.aktIgn);
    pIniReadString(path, "OPTIONS", "AktCount", value);
    EXPECT_EQ(value, c.newValue);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniEncoding,
    testing::Values(
        TEncodingCase{"utf16le_crlf", fUtf16Bytes(u"\uFEFF[OPTIONS]\r\nAktIgn=#Rob#Úct\r\n", true),
                      "#Rob#Úct", fUtf16Bytes(u"\uFEFF[OPTIONS]\r\nAktIgn=#Rob#Úct\r\nAktCount=3\r\n", true),
                      "3"},
        TEncodingCase{"utf16be_lf", fUtf16Bytes(u"\uFEFF[OPTIONS]\nAktIgn=#Rob\n", false), "#Rob",
                      fUtf16Bytes(u"\uFEFF[OPTIONS]\nAktIgn=#Rob\nAktCount=3\n", false), "3"},
        // A section the file lacks goes in as UTF-16 too, after a character outside the BMP.
        TEncodingCase{"utf16le_new_section", fUtf16Bytes(u"\uFEFF[X]\r\nk=\U0001F600\r\n", true), "",
                      fUtf16Bytes(u"\uFEFF[X]\r\nk=\U0001F600\r\n\r\n[OPTIONS]\r\nAktCount=3\r\n", true),
                      "3"},
        TEncodingCase{"windows1250",
                      "[OPTIONS]\r\nAktIgn=#Rob#\xDA"
                      "ct\r\n",
                      "#Rob#Úct",
                      "[OPTIONS]\r\nAktIgn=#Rob#\xDA"
                      "ct\r\nAktCount=3\r\n",
                      "3"},
        // Bytes the code page leaves unassigned come back as they were.
        TEncodingCase{"windows1250_unassigned_bytes", "; \x81\x83\x88\x90\x98\x8A\n[OPTIONS]\n", "",
                      "; \x81\x83\x88\x90\x98\x8A\n[OPTIONS]\nAktCount=\x9A\n", "š"},
        // A character the code page lacks turns the whole file into UTF-8, losing nothing.
        TEncodingCase{"windows1250_to_utf8",
                      "[OPTIONS]\nAktIgn=#\xDA"
                      "ct\n",
                      "#Úct", "[OPTIONS]\nAktIgn=#Úct\nAktCount=Ж\n", "Ж"},
        TEncodingCase{"utf8_stays_utf8", "[OPTIONS]\nAktIgn=#Úct\n", "#Úct",
                      "[OPTIONS]\nAktIgn=#Úct\nAktCount=3\n", "3"},
        TEncodingCase{"utf8_bom_kept", "\xEF\xBB\xBF[OPTIONS]\nAktIgn=#Úct\n", "#Úct",
                      "\xEF\xBB\xBF[OPTIONS]\nAktIgn=#Úct\nAktCount=3\n", "3"},
        // The mark decides even when a byte forms no character; that byte stays as it was.
        TEncodingCase{"utf8_bom_with_a_stray_byte", "\xEF\xBB\xBF[OPTIONS]\nAktIgn=#Rob\nX=\xE8\n", "#Rob",
                      "\xEF\xBB\xBF[OPTIONS]\nAktIgn=#Rob\nX=\xE8\nAktCount=3\n", "3"}));

TEST(IniEncoding, BrokenUtf16FileIsReadButNotRewritten) {
    test::TTempDir dir;
    const std::string lone = fUtf16Bytes(u"\uFEFF[OPTIONS]\r\nAktIgn=#Rob\r\nx=", true) +
                             std::string("\x00\xD8", 2); // lone surrogate
    const std::string odd = fUtf16Bytes(u"\uFEFF[OPTIONS]\r\nAktIgn=#Rob\r\n", true) + "x";
    for (const std::string& bytes : {lone, odd}) {
        const std::string path = dir.write("qelupd.ini", bytes);
        std::string value;
        pIniReadString(path, "OPTIONS", "AktIgn", value);
        EXPECT_EQ(value, "#Rob");
        EXPECT_THROW(fIniWriteString(path, "OPTIONS", "AktCount", "3"), std::runtime_error);
        EXPECT_EQ(dir.read("qelupd.ini"), bytes);
    }
}

TEST(IniEncoding, IgnoredAgendasInWindows1250ShowInTheLabel) {
    test::TTempDir dir;
    dir.write("qelupd.ini", "[OPTIONS]\r\nAktIgn=#Rob#\xDA"
                            "ct\r\n");
    const TFolders folders = fFoldersDetermine("/unused/qelupd", dir.folder().c_str());
    TfData data;
    std::string caption;
    data.onLabCom = [&caption](const std::string& text) { caption = text; };
    data.pFilterSet(fIgnoredAgendasRead(folders));
    EXPECT_EQ(caption, "  Ignorované agendy: Rob Úct");
}

} // namespace
} // namespace qel
