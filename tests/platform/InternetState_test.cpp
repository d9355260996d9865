/*
 * Checks how the kernel's routing tables become an online or offline verdict, from the text of one
 * table up to two files on disk. The first two suites feed built lines to fDefaultRouteIn and
 * fDefaultIpv6RouteIn, so that each condition on a default route is tried by itself. The Machine
 * suite then hands recorded tables by path to TRouteInternetState, where a default route in either
 * one is enough. The last test covers tables that cannot be read, which count as offline unless
 * the other table has a default route.
 */
#include "platform/InternetState.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

// The first line of a table is not searched for routes: default_as_titles_line_only puts a valid
// default route there and expects false. A table meant to offer routes must therefore start with
// this line.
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

// GoogleTest finds this by the namespace of the argument, so it has to stay beside TRouteCase. A
// failure then shows the case's name and not the whole table.
void PrintTo(const TRouteCase& c, std::ostream* os) {
    *os << c.name;
}

class DefaultRoute : public testing::TestWithParam<TRouteCase> {};

TEST_P(DefaultRoute, DecidesTheConnection) {
    EXPECT_EQ(fDefaultRouteIn(GetParam().table), GetParam().connected);
}

// A default route needs a zero destination and a zero mask, the up bit (1) in its flags and an
// interface other than lo. A gateway is not needed, as wg0 shows. Flags 0003 are up plus gateway;
// 0002 is a gateway that is not up, so it does not count. Damaged lines are passed over without
// ending the search: eth1 is still found after two of them.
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

// One line of /proc/net/ipv6_route: destination, prefix length, flags and interface; the rest zero.
std::string fRoute6(const std::string& destination, const std::string& prefixLength, const std::string& flags,
                    const std::string& iface) {
    // An IPv6 address stands here as 32 hexadecimal digits without colons. The zero fields are the
    // source with its prefix length and the next hop.
    const std::string zero(32, '0');
    return destination + " " + prefixLength + " " + zero + " 00 " + zero + " 00000400 00000001 00000000 " +
           flags + "     " + iface + "\n";
}

const std::string kAny(32, '0');

class DefaultIpv6Route : public testing::TestWithParam<TRouteCase> {};

TEST_P(DefaultIpv6Route, DecidesTheConnection) {
    EXPECT_EQ(fDefaultIpv6RouteIn(GetParam().table), GetParam().connected);
}

// Address and prefix length must both be zero: kAny with prefix 08 fails, and so does an fe80
// address with prefix 00. The bit 0200 marks a rejecting route, so flags 00000201 are up and still
// give no connection.
INSTANTIATE_TEST_SUITE_P(
    Tables, DefaultIpv6Route,
    testing::Values(TRouteCase{"gateway_on_ethernet", fRoute6(kAny, "00", "00000003", "eth0"), true},
                    TRouteCase{"kernel_unreachable_default_on_loopback",
                               fRoute6(kAny, "00", "00200200", "lo"), false},
                    TRouteCase{"rejecting_default_elsewhere", fRoute6(kAny, "00", "00000201", "eth0"), false},
                    TRouteCase{"default_down", fRoute6(kAny, "00", "00000002", "eth0"), false},
                    TRouteCase{"up_default_over_loopback", fRoute6(kAny, "00", "00000001", "lo"), false},
                    TRouteCase{"any_address_with_prefix", fRoute6(kAny, "08", "00000001", "eth0"), false},
                    TRouteCase{"network_not_default",
                               fRoute6("fe800000000000000000000000000000", "00", "00000001", "eth0"), false},
                    TRouteCase{"damaged_line_then_default",
                               kAny + " zz\nshort\n" + fRoute6(kAny, "00", "00000003", "eth1"), true},
                    TRouteCase{"empty", "", false}),
    [](const auto& param) { return std::string(param.param.name); });

// The connection as the system's two tables tell it, from tables taken off real machines.
struct TMachineCase {
    const char* name;
    const char* routeFile; // fixtures under net/; null: a file that does not exist
    const char* ipv6RouteFile;
    bool connected;
};

void PrintTo(const TMachineCase& c, std::ostream* os) {
    *os << c.name;
}

class Machine : public testing::TestWithParam<TMachineCase> {};

TEST_P(Machine, IsOnlineWhenEitherTableHasADefaultRoute) {
    const TMachineCase& c = GetParam();
    // Null becomes a path that cannot exist, which is how the ipv6_disabled cases get their absent
    // table.
    const auto path = [](const char* fixture) {
        return fixture ? test::fFixturePath(std::string("net/") + fixture)
                       : std::string("/nonexistent/route");
    };
    // Both strings start filled so that the checks below prove the call empties them, also when
    // the answer is offline or the IPv6 table is absent.
    std::string message = "stale", detail = "stale";
    EXPECT_EQ(
        TRouteInternetState(path(c.routeFile), path(c.ipv6RouteFile)).fInternetConnected(message, detail),
        c.connected);
    EXPECT_EQ(message, "");
    EXPECT_EQ(detail, "");
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Machine,
    testing::Values(TMachineCase{"ipv4_and_ipv6", "ipv4-default.route", "ipv6-default.ipv6_route", true},
                    TMachineCase{"ipv4_only", "ipv4-default.route", "loopback-only.ipv6_route", true},
                    TMachineCase{"ipv6_only", "titles-only.route", "ipv6-default.ipv6_route", true},
                    TMachineCase{"loopback_only", "titles-only.route", "loopback-only.ipv6_route", false},
                    TMachineCase{"link_local_only", "titles-only.route", "link-local-only.ipv6_route", false},
                    // A kernel without IPv6 has no IPv6 table; that is no failure.
                    TMachineCase{"ipv6_disabled_online", "ipv4-default.route", nullptr, true},
                    TMachineCase{"ipv6_disabled_offline", "titles-only.route", nullptr, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(RouteInternetState, UnreadableTableIsReportedAndCountsAsOffline) {
    test::TTempDir dir;
    // Neither of these readable tables has a default route, so nothing in them can turn the
    // expected false into true.
    const std::string noRoute = test::fFixturePath("net/titles-only.route");
    const std::string noRoute6 = test::fFixturePath("net/loopback-only.ipv6_route");
    struct TCase {
        std::string route, route6, named;
    };
    // A missing IPv4 table is reported, unlike a missing IPv6 one. A folder given as a path exists
    // but cannot be read as a table, and that is reported for either of the two.
    const TCase cases[] = {
        {dir.folder() + "missing", noRoute6, dir.folder() + "missing"},
        {dir.folder(), noRoute6, dir.folder()},
        {noRoute, dir.folder(), dir.folder()},
    };
    for (const TCase& c : cases) {
        std::string message, detail;
        EXPECT_FALSE(TRouteInternetState(c.route, c.route6).fInternetConnected(message, detail)) << c.named;
        EXPECT_EQ(message, "POZOR ! Chyba pri zisťovaní pripojenia na internet !");
        // The detail only has to contain the path of the table at fault, while the message above
        // must match exactly.
        EXPECT_NE(detail.find(c.named), std::string::npos) << detail;
    }
    // A table that cannot be read does not hide a default route in the other.
    std::string message, detail;
    EXPECT_TRUE(TRouteInternetState(dir.folder(), test::fFixturePath("net/ipv6-default.ipv6_route"))
                    .fInternetConnected(message, detail));
}

} // namespace
} // namespace qel
