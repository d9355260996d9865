/*
 * Checks how the web settings and the organisation's number and name are taken from the [OPTIONS]
 * section of a settings file. The two read functions are independent: each gets the path, one
 * returns a struct and the other fills two strings. One test reads a complete file, the other a
 * missing and an incomplete one.
 */
#include "shell/OptionValues.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(OptionValues, ReadsTheWebSettingsAndTheOrganisation) {
    test::TTempDir dir;
    // The lines mix spellings to show that the INI reading rules hold here as well: webbase and
    // CAFILE differ in case from the fields they fill, and blanks and either kind of quotes are
    // stripped. The second WebBase stands in another section and must not be taken.
    const std::string path = dir.write("qelupd.ini", "[OPTIONS]\r\n"
                                                     "AktIgn=#Rob\r\n"
                                                     "webbase = \"https://www.qel.sk/upd/\" \r\n"
                                                     "CAFILE=/etc/qel/ca.pem\r\n"
                                                     "OdoKey='k1 k2'\r\n"
                                                     "ScrambleKey=abc\r\n"
                                                     "SigKey=u+9/0tRgqwvJ5bCqXqE4nLmGv0K1l4QwvS8Pdx2YbcU=\r\n"
                                                     "Ico=12345678\r\n"
                                                     "Obc=Obec Dolná Lehota\r\n"
                                                     "[OTHER]\r\n"
                                                     "WebBase=https://wrong/\r\n");
    const TWebSettings web = fWebSettingsRead(path);
    EXPECT_EQ(web.WebBase, "https://www.qel.sk/upd/");
    EXPECT_EQ(web.CaFile, "/etc/qel/ca.pem");
    EXPECT_EQ(web.OdoKey, "k1 k2");
    EXPECT_EQ(web.ScrambleKey, "abc");
    // The value ends in an equals sign, which survives because only the first one in a line
    // separates key and value.
    EXPECT_EQ(web.SigKey, "u+9/0tRgqwvJ5bCqXqE4nLmGv0K1l4QwvS8Pdx2YbcU=");
    std::string ide = "stale", nam = "stale";
    pOrganisationRead(path, ide, nam);
    EXPECT_EQ(ide, "12345678");
    EXPECT_EQ(nam, "Obec Dolná Lehota");
}

TEST(OptionValues, MissingFileOrKeysReadEmpty) {
    test::TTempDir dir;
    const std::string partial = dir.write("partial.ini", "[OPTIONS]\nWebBase=https://h/\n");
    // The missing file and the file with a single key must give the same empty results. WebBase is
    // left out of the checks because the partial file does set it. The path is added to each
    // message to tell which of the two failed.
    for (const std::string& path : {dir.folder() + "missing.ini", partial}) {
        const TWebSettings web = fWebSettingsRead(path);
        EXPECT_EQ(web.CaFile, "") << path;
        EXPECT_EQ(web.OdoKey, "") << path;
        EXPECT_EQ(web.ScrambleKey, "") << path;
        EXPECT_EQ(web.SigKey, "") << path;
        std::string ide = "stale", nam = "stale";
        pOrganisationRead(path, ide, nam);
        EXPECT_EQ(ide, "") << path;
        EXPECT_EQ(nam, "") << path;
    }
}

} // namespace
} // namespace qel
