#include "platform/InternetState.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

const std::string kTitles =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT"
    "                                                       \n";

// One line of the table as the kernel writes it, padded with blanks.
std::string fRoute(const std::string& iface, const std::string& destination, const std::string& gateway,
                   const std::string& flags, const std::string& mask) {
    return iface + "\t" + destination + "\t" + gateway + "\t" + flags + "\t0\t0\t100\t" + mask +
           "\t0\t0\t0                                                                               \n";
}

struct TRouteCase {
    const char* name;
    std::string table;
    bool connected;
};

void PrintTo(const TRouteCase& c, std::ostream* os) {
    *os << c.name;
}

class DefaultRoute : public testing::TestWithParam<TRouteCase> {};

TEST_P(DefaultRoute, DecidesTheConnection) {
    EXPECT_EQ(fDefaultRouteIn(GetParam().table), GetParam().connected);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DefaultRoute,
    testing::Values(TRouteCase{"gateway_on_ethernet",
                               kTitles + fRoute("eth0", "0001A8C0", "00000000", "0001", "00FFFFFF") +
                                   fRoute("eth0", "00000000", "0101A8C0", "0003", "00000000"),
                               true},
                    TRouteCase{"point_to_point_without_gateway",
                               kTitles + fRoute("wg0", "00000000", "00000000", "0001", "00000000"), true},
                    TRouteCase{"local_network_only",
                               kTitles + fRoute("eth0", "0001A8C0", "00000000", "0001", "00FFFFFF"), false},
                    TRouteCase{"titles_only", kTitles, false}, TRouteCase{"empty", "", false},
                    TRouteCase{"default_route_down",
                               kTitles + fRoute("eth0", "00000000", "0101A8C0", "0002", "00000000"), false},
                    TRouteCase{"default_route_over_loopback",
                               kTitles + fRoute("lo", "00000000", "00000000", "0001", "00000000"), false},
                    TRouteCase{"zero_destination_with_mask",
                               kTitles + fRoute("eth0", "00000000", "00000000", "0001", "000000FF"), false},
                    TRouteCase{"damaged_line_then_default",
                               kTitles + "eth0\t0000ZZ00\t0\t0003\n" + "short\n" +
                                   fRoute("eth1", "00000000", "0101A8C0", "0003", "00000000"),
                               true},
                    TRouteCase{"default_as_titles_line_only",
                               fRoute("eth0", "00000000", "0101A8C0", "0003", "00000000"), false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(RouteInternetState, ReadsTheTableFile) {
    test::TTempDir dir;
    const std::string online =
        dir.write("online", kTitles + fRoute("eth0", "00000000", "0101A8C0", "0003", "00000000"));
    const std::string offline = dir.write("offline", kTitles);
    std::string message = "stale", detail = "stale";
    EXPECT_TRUE(TRouteInternetState(online).fInternetConnected(message, detail));
    EXPECT_EQ(message, "");
    EXPECT_EQ(detail, "");
    message = detail = "stale";
    EXPECT_FALSE(TRouteInternetState(offline).fInternetConnected(message, detail));
    EXPECT_EQ(message, "");
    EXPECT_EQ(detail, "");
}

TEST(RouteInternetState, UnreadableTableIsReportedAndCountsAsOffline) {
    test::TTempDir dir;
    for (const std::string& path : {dir.folder() + "missing", dir.folder()}) {
        std::string message, detail;
        EXPECT_FALSE(TRouteInternetState(path).fInternetConnected(message, detail)) << path;
        EXPECT_EQ(message, "POZOR ! Chyba pri zisťovaní pripojenia na internet !");
        EXPECT_NE(detail.find(path), std::string::npos) << detail;
    }
}

} // namespace
} // namespace qel
