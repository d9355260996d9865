// Sending the report to a server made for the test run: what arrives, what each answer makes of
// yOdoRes, and what happens when reports are not allowed or the settings are missing.
#include "install/ReportSend.h"
#include "support/HttpsTestServer.h"
#include "support/RawTlsServer.h"
#include "support/ReportSample.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qel {
namespace {

using test::fSampleReport;

// The text form of fFixedTime; the two must be changed together.
constexpr const char* kStamp = "2024-05-06 07:08:09";
// The part after "/base/" is added by the sender, since WebBase in the fixture ends there.
constexpr const char* kEndpoint = "/base/QELWIN/DATA/akt_dat10_record_add.php";

// Stands in for the clock, so the stamp in the outcome can be compared exactly. The month counts
// from 0, so 4 is May, and the year counts from 1900.
std::tm fFixedTime() {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 6;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    return t;
}

// The framework builds a new fixture for each test, so every test starts with its own server, an
// empty request list and intact settings, and may spoil them freely.
class ReportSendTest : public ::testing::Test {
  protected:
    // The certificate is issued for "localhost", the host name the client has to find in it.
    ReportSendTest() : server(test::fSharedAuthority().fServerCertificate({"localhost"})) {
        settings.WebBase = server.fUrl("/base/");
        // Makes the client accept the test authority. Without this file the connection fails, as
        // the test with an empty CaFile shows.
        settings.CaFile = dir.write("ca.pem", test::fSharedAuthority().fCertificatePem());
        // These are the keys behind kSampleBody; with others the body comparison would fail.
        settings.OdoKey = test::kSampleOdoKey;
        settings.ScrambleKey = test::kSampleScrambleKey;
    }
    // Reads the settings at the moment of the call, so a test must change them, and set up the
    // server's answer, beforehand.
    std::string fSend(const TReportInputs& inputs = fSampleReport()) {
        return fOdoslanie(inputs, settings, fFixedTime);
    }

    test::TTempDir dir;
    test::THttpsTestServer server;
    TWebSettings settings;
};

TEST_F(ReportSendTest, PostsTheExactBodyAsAFormToTheEndpoint) {
    server.pServe(kEndpoint, 200, "OK");
    EXPECT_EQ(fSend(), std::string(kStamp) + " OK");
    const auto requests = server.fRequests();
    // Stops the test here if the count is wrong, because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, kEndpoint);
    EXPECT_EQ(requests[0].fHeader("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].body, test::kSampleBody);
}

// The outcome is entirely empty, without even a time stamp, which tells "not allowed" from a
// failed attempt. The server stands ready to answer, so an empty request list means that nothing
// was tried.
TEST_F(ReportSendTest, NothingIsSentWhenReportsAreNotAllowed) {
    server.pServe(kEndpoint, 200, "OK");
    TReportInputs inputs = fSampleReport();
    inputs.xInfOdo = false;
    EXPECT_EQ(fSend(inputs), "");
    EXPECT_TRUE(server.fRequests().empty());
}

// An answer of the server and the outcome it gives after the time stamp.
struct TAnswerCase {
    const char* name;
    int status;
    std::string body;
    // Begins with the blank that separates it from the stamp.
    std::string outcome;
};

void PrintTo(const TAnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class ReportAnswer : public ReportSendTest, public testing::WithParamInterface<TAnswerCase> {};

TEST_P(ReportAnswer, OutcomeFollowsTheTimeStamp) {
    server.pServe(kEndpoint, GetParam().status, GetParam().body);
    EXPECT_EQ(fSend(), kStamp + GetParam().outcome);
    // Holds for the 404 and 500 answers as well: a failure status does not lead to a second
    // attempt.
    EXPECT_EQ(server.fRequests().size(), 1u) << "sent once, no retry";
}

// The outcome is the stamp, a blank and the answer's text as it came, whatever the status: a 500
// with "Internal error" gives just that text, not "Chyba 500". Nothing is trimmed or changed in
// case, and an empty answer leaves the stamp with its blank. The bytes BE FA E8 are decoded to
// "ľúč".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportAnswer,
    testing::Values(TAnswerCase{"ok", 200, "OK", " OK"},
                    TAnswerCase{"ok_with_line_break_is_another_answer", 200, "OK\r\n", " OK\r\n"},
                    TAnswerCase{"lower_case_ok_is_another_answer", 200, "ok", " ok"},
                    TAnswerCase{"refusal_of_the_script", 200, "Neplatny kluc", " Neplatny kluc"},
                    TAnswerCase{"not_found_page", 404, "<html><body>404 Not Found</body></html>",
                                " <html><body>404 Not Found</body></html>"},
                    TAnswerCase{"server_error_page", 500, "Internal error", " Internal error"},
                    TAnswerCase{"empty_answer", 200, "", " "},
                    // Read in windows-1250, the code page the server writes.
                    TAnswerCase{"answer_in_windows_1250", 200, "Chyba: k\xBE\xFA\xE8", " Chyba: kľúč"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ReportSendTest, ClosedPortGivesChyba500) {
    // Filled in by fListenLocal. Listening first and closing at once yields a port number that was
    // free a moment ago.
    int port = 0;
    ::close(test::fListenLocal(port)); // the port is now closed: connections are refused
    settings.WebBase = "https://localhost:" + std::to_string(port) + "/";
    // The 500 comes from the client itself, as no server has answered.
    EXPECT_EQ(fSend(), std::string(kStamp) + " Chyba 500");
}

// The status line did arrive, so its 200 is reported instead of the 500 used when there is no
// connection. The piece "OK" that came through is not taken as the answer.
TEST_F(ReportSendTest, AnswerCutOffGivesChybaWithItsStatus) {
    server.pServeCutOff(kEndpoint, 100, "OK");
    EXPECT_EQ(fSend(), std::string(kStamp) + " Chyba 200");
}

// The handshake fails before any request is written, so the report does not leave the client. The
// outcome equals that of a refused connection.
TEST_F(ReportSendTest, ServerOfAnUntrustedAuthorityGetsNothing) {
    server.pServe(kEndpoint, 200, "OK");
    settings.CaFile.clear();
    EXPECT_EQ(fSend(), std::string(kStamp) + " Chyba 500");
    EXPECT_TRUE(server.fRequests().empty());
}

TEST_F(ReportSendTest, UnreadableCaFileIsAnErrorWithItsText) {
    server.pServe(kEndpoint, 200, "OK");
    settings.CaFile = (dir.path() / "missing.pem").string();
    const std::string result = fSend();
    // A search that may match only at position 0, in other words a "starts with" check. This kind
    // of error has no number: "Chyba" is followed by two CR and the message.
    EXPECT_EQ(result.rfind(std::string(kStamp) + " Chyba\r\r", 0), 0u) << result;
    EXPECT_NE(result.find("missing.pem"), std::string::npos) << result;
    EXPECT_TRUE(server.fRequests().empty());
}

// A setting spoilt and the names the outcome must give.
struct TSettingsCase {
    const char* name;
    // Works on the fixture's own settings, just before sending.
    std::function<void(TWebSettings&)> spoil;
    std::vector<std::string> named;
};

void PrintTo(const TSettingsCase& c, std::ostream* os) {
    *os << c.name;
}

class ReportSettingsMissing : public ReportSendTest, public testing::WithParamInterface<TSettingsCase> {};

// The settings are checked before the connection: the server is running and ready, yet receives
// nothing.
TEST_P(ReportSettingsMissing, NothingIsSentAndTheSettingIsNamed) {
    server.pServe(kEndpoint, 200, "OK");
    GetParam().spoil(settings);
    const std::string result = fSend();
    EXPECT_EQ(result.rfind(std::string(kStamp) + " Chyba\r\r", 0), 0u) << result;
    for (const auto& name : GetParam().named)
        EXPECT_NE(result.find(name), std::string::npos) << name << " in " << result;
    // Both keys are looked for in every case, so a message about one setting must not give away
    // the value of another.
    EXPECT_EQ(result.find(test::kSampleOdoKey), std::string::npos) << "the access key is never shown";
    EXPECT_EQ(result.find(test::kSampleScrambleKey), std::string::npos)
        << "the scrambling key is never shown";
    EXPECT_TRUE(server.fRequests().empty());
}

// Replacing the first five characters turns "https" into "http" and leaves the rest of the address
// valid; pop_back takes off just the closing slash. A wrong form is thus refused like a missing
// value.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportSettingsMissing,
    testing::Values(
        TSettingsCase{"web_base", [](auto& s) { s.WebBase.clear(); }, {"Chýba", "WebBase"}},
        TSettingsCase{
            "web_base_not_https", [](auto& s) { s.WebBase.replace(0, 5, "http"); }, {"WebBase", "https://"}},
        TSettingsCase{"web_base_without_slash", [](auto& s) { s.WebBase.pop_back(); }, {"WebBase", "/"}},
        TSettingsCase{"odo_key", [](auto& s) { s.OdoKey.clear(); }, {"Chýba", "OdoKey"}},
        TSettingsCase{"scramble_key", [](auto& s) { s.ScrambleKey.clear(); }, {"Chýba", "ScrambleKey"}},
        TSettingsCase{"web_base_and_scramble_key",
                      [](auto& s) {
                          // With two settings gone, one message has to name both instead of
                          // stopping at the first.
                          s.WebBase.clear();
                          s.ScrambleKey.clear();
                      },
                      {"WebBase", "ScrambleKey"}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace qel
