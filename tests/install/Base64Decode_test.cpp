#include "install/Base64Decode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qel {
namespace {

struct TBase64Case {
    const char* text;
    std::optional<std::string> bytes;
};

TEST(Base64Decode, ReadsOnlyCanonicalBase64WithBlanksAround) {
    const TBase64Case cases[] = {
        {"", ""},
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v", "foo"},
        {"Zm9vYmFy", "foobar"},
        {"+/+/", std::string("\xfb\xff\xbf")},
        {"AAAA", std::string(3, '\0')},
        {" \t\r\nZm9v\r\n \n", "foo"},
        {"Zm 9v", std::nullopt},      // a blank inside
        {"Zm9v\nYmFy", std::nullopt}, // a line end inside
        {"Zg", std::nullopt},         // padding missing
        {"Zg=", std::nullopt},
        {"Z===", std::nullopt}, // one character cannot make a byte
        {"====", std::nullopt},
        {"Zg=a", std::nullopt}, // padding inside
        {"=Zm9", std::nullopt},
        {"Zh==", std::nullopt}, // unused bits set
        {"Zm9=", std::nullopt},
        {"Zm9v-_==", std::nullopt}, // the URL alphabet
    };
    for (const TBase64Case& c : cases) {
        EXPECT_EQ(fDecodeBase64(c.text), c.bytes) << '"' << c.text << '"';
    }
    EXPECT_EQ(fDecodeBase64(std::string("Zm9v\0AAA", 8)), std::nullopt) << "a NUL inside";
}

} // namespace
} // namespace qel
