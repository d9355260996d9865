/*
 * Runs a table of base addresses through fWebBaseFault and compares the one fault it names for
 * each. The table also fixes which fault wins when an address could be blamed for more than one.
 */
#include "common/WebSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

struct TBaseCase {
    const char* name;
    std::string webBase;
    TWebBaseFault fault;
};

// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const TBaseCase& c, std::ostream* os) {
    *os << c.name;
}

class WebBase : public testing::TestWithParam<TBaseCase> {};

TEST_P(WebBase, NamesItsFault) {
    EXPECT_EQ(fWebBaseFault(GetParam().webBase), GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebBase,
    testing::Values(TBaseCase{"host_only", "https://www.qel.sk/", TWebBaseFault::None},
                    TBaseCase{"with_path", "https://www.qel.sk/upd/akt/", TWebBaseFault::None},
                    TBaseCase{"port", "https://127.0.0.1:8443/", TWebBaseFault::None},
                    TBaseCase{"scheme_in_capitals", "HTTPS://www.qel.sk/", TWebBaseFault::None},
                    TBaseCase{"empty", "", TWebBaseFault::Missing},
                    TBaseCase{"plain_http", "http://www.qel.sk/", TWebBaseFault::NotHttps},
                    TBaseCase{"no_scheme", "www.qel.sk/", TWebBaseFault::NotHttps},
                    TBaseCase{"one_slash", "https:/www.qel.sk/", TWebBaseFault::NotHttps},
                    TBaseCase{"scheme_elsewhere", "xhttps://www.qel.sk/", TWebBaseFault::NotHttps},
                    TBaseCase{"scheme_only", "https://", TWebBaseFault::NoHost},
                    TBaseCase{"empty_host", "https:///upd/", TWebBaseFault::NoHost},
                    TBaseCase{"no_trailing_slash", "https://www.qel.sk", TWebBaseFault::NoTrailingSlash},
                    TBaseCase{"path_without_slash", "https://www.qel.sk/upd", TWebBaseFault::NoTrailingSlash},
                    TBaseCase{"backslash_end", "https://www.qel.sk\\", TWebBaseFault::NoTrailingSlash}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace qel
