// The HTTPS client against servers made for the test run: trust, the wire protocol, redirects,
// the 500 rule, limits, cancel, the part file and the caps.
#include "platform/HttpStatus.h"
#include "platform/HttpsClient.h"
#include "support/CancelBound.h"
#include "support/HttpsTestServer.h"
#include "support/RawTlsServer.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qel {
namespace {

using namespace std::chrono_literals;
using test::TBodyForm;
using test::THttpsTestServer;
using test::TPemPair;
using test::TRawConnection;
using test::TRawTlsServer;
namespace fs = std::filesystem;

// The tests start a server inside the test process, point a THttpsClient at it and look at what
// fSend returns and what the server recorded. THttpsTestServer answers properly formed requests,
// while TRawTlsServer sends whatever bytes a script writes. Failures on the network come back in
// the response with complete false; an unusable CA file, destination or setting, or an error from
// a callback, is thrown. A body goes into memory, or, when the request has a dest, through a
// ".part" file beside it. fSend blocks, so the cancel tests call pCancel from a second thread.
bool fContains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class HttpsClientTest : public ::testing::Test {
  protected:
    // Writes the certificate again on each call but under one name, so repeated calls in a test
    // give the same file.
    std::string fCaFile() const { return dir.write("ca.pem", test::fSharedAuthority().fCertificatePem()); }
    // The first string is the private CA file, the second a bundle in place of the system's
    // authorities, set only by the test that needs both.
    THttpsTrust fTrust() const { return {fCaFile(), ""}; }

    // Limits short enough for a test to wait for them.
    static THttpsLimits fQuickLimits() {
        // The low-speed pair means: give up when less than 1 byte a second has come for 1 second.
        // A test with a slow server has to raise the time, or this limit may end the request
        // before the one under test.
        THttpsLimits limits;
        limits.connect = 5000ms;
        limits.lowSpeedBytes = 1;
        limits.lowSpeedTime = 1s;
        return limits;
    }
    // Without a dest the body is kept in memory and found in the response.
    static THttpsRequest fGet(const std::string& url, const std::string& dest = {}) {
        THttpsRequest request;
        request.url = url;
        request.dest = dest;
        request.limits = fQuickLimits();
        return request;
    }
    // Nothing of a download is left beside dest: neither the file nor its part.
    bool fNothingLeft(const std::string& dest) const {
        return !fs::exists(dest) && !fs::exists(dest + ".part");
    }

    test::TTempDir dir;
};

// --- trust ------------------------------------------------------------------------------------

struct TTrustCase {
    const char* name;
    // A plain function pointer, so only lambdas without captures fit. The certificate is made when
    // the test runs, not when the table is built at program start.
    TPemPair (*identity)();
    std::string host;
    bool withCaFile;
    bool accepted;
    bool namesHost; // the error names the host asked for when refused
};

void PrintTo(const TTrustCase& c, std::ostream* os) {
    *os << c.name;
}

// HttpsClientTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HttpsTrust : public HttpsClientTest, public ::testing::WithParamInterface<TTrustCase> {};

TEST_P(HttpsTrust, VerifiesChainAndHostName) {
    const TTrustCase& c = GetParam();
    THttpsTestServer server(c.identity());
    server.pServe("/page.html", 200, "notes");
    THttpsClient client(c.withCaFile ? fTrust() : THttpsTrust{});
    // Only the host name in the address varies; the request reaches the same server either way.
    const THttpsResponse response = client.fSend(fGet(server.fUrl("/page.html", c.host)));
    if (c.accepted) {
        EXPECT_TRUE(response.complete) << response.error;
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, "notes");
    } else {
        EXPECT_FALSE(response.complete);
        EXPECT_EQ(response.status, 500) << "a refused server is a request without response";
        // Status 500 could also be a real answer of a server, so the library's code is what shows
        // that the certificate was the reason.
        EXPECT_EQ(response.libraryCode, CURLE_PEER_FAILED_VERIFICATION) << response.error;
        EXPECT_FALSE(response.error.empty());
        if (c.namesHost) {
            EXPECT_TRUE(fContains(response.error, c.host)) << response.error;
        }
        // The check has to come before the request is written: a POST would otherwise have given
        // away its form by the time the server is refused.
        EXPECT_TRUE(server.fRequests().empty()) << "nothing may be sent to an unverified server";
    }
}

// The first three cases use the same identity. It is accepted for localhost with the CA file,
// refused without it, and refused again with the CA file when the address says 127.0.0.1. Chain
// and host name are thus each shown to be enough for a refusal.
INSTANTIATE_TEST_SUITE_P(
    Servers, HttpsTrust,
    ::testing::Values(
        TTrustCase{"PrivateAuthorityFromCaFile", [] { return test::fLocalhostIdentity(); }, "localhost", true,
                   true, false},
        TTrustCase{"PrivateAuthorityWithoutCaFile", [] { return test::fLocalhostIdentity(); }, "localhost",
                   false, false, false},
        TTrustCase{"CertificateForAnotherHost", [] { return test::fLocalhostIdentity(); }, "127.0.0.1", true,
                   false, true},
        TTrustCase{"ExpiredCertificate",
                   [] {
                       // Signed by the authority the client trusts and for the right host, but
                       // valid only from two days ago until one day ago, so the dates alone cause
                       // the refusal.
                       return test::fSharedAuthority().fServerCertificate({"localhost"}, {-48h, -24h});
                   },
                   "localhost", true, false, false},
        TTrustCase{"SelfSignedWithoutCaFile", [] { return test::fSelfSignedCertificate({"localhost"}); },
                   "localhost", false, false, false},
        TTrustCase{"SelfSignedBesideAnotherCaFile",
                   [] { return test::fSelfSignedCertificate({"localhost"}); }, "localhost", true, false,
                   false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HttpsClientTest, CaFileAddsToTheSystemAuthoritiesInsteadOfReplacingThem) {
    const test::TTestAuthority publicAuthority("Stand-in for a public authority");
    // A bundle made for the test takes the place of the system's, so the result does not depend on
    // the machine.
    const std::string systemBundle = dir.write("system.pem", publicAuthority.fCertificatePem());
    THttpsTestServer publicServer(publicAuthority.fServerCertificate({"localhost"}));
    THttpsTestServer privateServer(test::fLocalhostIdentity());
    publicServer.pServe("/a", 200, "public");
    privateServer.pServe("/a", 200, "private");

    // One client reaches both servers. If the CA file replaced the bundle, the public server would
    // fail; if it were ignored, the private one would.
    THttpsClient both({fCaFile(), systemBundle});
    EXPECT_EQ(both.fSend(fGet(publicServer.fUrl("/a"))).body, "public");
    EXPECT_EQ(both.fSend(fGet(privateServer.fUrl("/a"))).body, "private");
    // The system's authorities alone do not know the private one.
    THttpsClient systemOnly({"", systemBundle});
    EXPECT_EQ(systemOnly.fSend(fGet(publicServer.fUrl("/a"))).body, "public");
    EXPECT_EQ(systemOnly.fSend(fGet(privateServer.fUrl("/a"))).status, 500);
}

TEST_F(HttpsClientTest, UnusableCaFileIsAnErrorThatNamesIt) {
    THttpsTestServer server(test::fLocalhostIdentity());
    server.pServe("/a", 200, "x");
    const std::string missing = (dir.path() / "missing-ca.pem").string();
    // This file can be read and begins like PEM but holds no certificate, so it covers a different
    // failure from the missing file.
    const std::string notACertificate = dir.write("not-a-ca.pem", "-----BEGIN NOTHING-----\nabc\n");
    for (const std::string& caFile : {missing, notACertificate}) {
        THttpsClient client({caFile, ""});
        try {
            client.fSend(fGet(server.fUrl("/a")));
            ADD_FAILURE() << caFile << " was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(fContains(error.what(), caFile)) << error.what();
            // The setting's name is in the message beside the path, so a user can tell which entry
            // to correct.
            EXPECT_TRUE(fContains(error.what(), "CaFile")) << error.what();
        }
    }
    // Neither client went on with the system's authorities alone: no request arrived.
    EXPECT_TRUE(server.fRequests().empty());
}

// --- the wire ---------------------------------------------------------------------------------

TEST_F(HttpsClientTest, SpeaksHttp11AndOffersNothingElse) {
    THttpsTestServer server(test::fLocalhostIdentity());
    server.pServe("/a", 200, "x");
    THttpsClient client(fTrust());
    // Stops the test here on failure, since the checks below read the first recorded request.
    ASSERT_TRUE(client.fSend(fGet(server.fUrl("/a"))).complete);
    ASSERT_EQ(server.fRequests().size(), 1u);
    EXPECT_EQ(server.fRequests()[0].version, "HTTP/1.1");
    // Offering HTTP/2 would let a server that speaks it answer in lower-case header names.
    for (const std::string& offered : server.fOfferedProtocols())
        EXPECT_EQ(offered, "http/1.1");
}

TEST_F(HttpsClientTest, PathIsPercentEncodedAndTheRestKept) {
    THttpsTestServer server(test::fLocalhostIdentity());
    server.pServe("/QELWIN/Nové verzie/rob 14.zip", 200, "zip");
    THttpsClient client(fTrust());
    // The query already holds %20. Encoding it again would send %2520.
    const THttpsResponse response = client.fSend(fGet(server.fUrl("/QELWIN/Nové verzie/rob 14.zip?a=b%20c")));
    EXPECT_EQ(response.body, "zip");
    ASSERT_EQ(server.fRequests().size(), 1u);
    // The target is compared as it came over the wire, while the page was registered under its
    // decoded path.
    EXPECT_EQ(server.fRequests()[0].target, "/QELWIN/Nov%C3%A9%20verzie/rob%2014.zip?a=b%20c");
}

TEST_F(HttpsClientTest, PostSendsTheFormAsGiven) {
    THttpsTestServer server(test::fLocalhostIdentity());
    server.pServe("/QELWIN/DATA/akt_dat10_record_add.php", 200, "OK");
    THttpsClient client(fTrust());
    THttpsRequest request = fGet(server.fUrl("/QELWIN/DATA/akt_dat10_record_add.php"));
    request.method = THttpsMethod::Post;
    request.contentType = "application/x-www-form-urlencoded";
    // Plus signs, slashes, equals signs and line ends would all change if the client encoded the
    // form once more. The 3000 letters make the body larger than a short form.
    request.body = "key=abc&Ico=a+b/c==&Nav=e01\r\n" + std::string(3000, 'x') + "\r\n";
    const THttpsResponse response = client.fSend(request);
    EXPECT_TRUE(response.complete) << response.error;
    EXPECT_EQ(response.body, "OK");
    ASSERT_EQ(server.fRequests().size(), 1u);
    const test::TRecordedRequest received = server.fRequests()[0];
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.body, request.body);
    EXPECT_EQ(received.fHeader("Content-Type"), "application/x-www-form-urlencoded");
    // libcurl can add "Expect: 100-continue" to a larger body by itself and hold the body back
    // until the server answers.
    EXPECT_EQ(received.fHeader("Expect"), "");
}

TEST_F(HttpsClientTest, HeaderLinesAndBlocksReachTheCallbacksAsSent) {
    // The head mixes a lower-case name, blanks around a colon and a trailing blank, so any tidying
    // would show. Both sizes are the same, because libcurl does not accept two that differ.
    const std::string head =
        "HTTP/1.1 200 OK\r\ncontent-length: 5\r\nX-Odd :  a:b \r\nContent-Length: 5\r\n\r\n";
    TRawTlsServer server(test::fLocalhostIdentity(), [&](TRawConnection& c) { c.pSend(head + "hello"); });
    THttpsClient client(fTrust());
    THttpsRequest request = fGet(server.fUrl("/a"));
    std::vector<std::string> lines;
    std::int64_t sum = 0;
    std::int64_t lastTotal = 0;
    request.onHeaderLine = [&](std::string_view line) { lines.emplace_back(line); };
    // The first number is the size of this read, the second the sum so far, which has to agree
    // with the test's own sum at each call.
    request.onBlockRead = [&](std::int64_t block, std::int64_t total) {
        sum += block;
        EXPECT_EQ(total, sum);
        lastTotal = total;
    };
    const THttpsResponse response = client.fSend(request);
    EXPECT_TRUE(response.complete) << response.error;
    // The lines come without their line ends, with blanks kept, and the empty line that closes the
    // head is left out.
    const std::vector<std::string> expected{"HTTP/1.1 200 OK", "content-length: 5", "X-Odd :  a:b ",
                                            "Content-Length: 5"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(response.headerLines, expected);
    EXPECT_EQ(response.body, "hello");
    // Every byte read counts, the header bytes too.
    EXPECT_EQ(lastTotal, static_cast<std::int64_t>(head.size() + 5));
    EXPECT_EQ(response.bytesRead, lastTotal);
    // The walk passes over the lower-case line and takes the size from the last one.
    EXPECT_EQ(fContentLengthOfHeaders(lines), 5);
}

TEST_F(HttpsClientTest, SizesPast2GiBReachTheHeaderWalkWhole) {
    TRawTlsServer server(test::fLocalhostIdentity(), [](TRawConnection& c) {
        // Ten bytes follow the announced five thousand million, so the answer cannot be complete,
        // but its header lines have arrived by then.
        c.pSend("HTTP/1.1 200 OK\r\nContent-Length: 5000000000\r\n\r\nsome bytes");
    });
    THttpsClient client(fTrust());
    std::vector<std::string> lines;
    THttpsRequest request = fGet(server.fUrl("/big.zip"));
    request.onHeaderLine = [&](std::string_view line) { lines.emplace_back(line); };
    const THttpsResponse response = client.fSend(request);
    EXPECT_FALSE(response.complete);
    // Cut to 32 bits the size would read 705032704.
    EXPECT_EQ(fContentLengthOfHeaders(lines), 5000000000LL);
}

// --- redirects --------------------------------------------------------------------------------

TEST_F(HttpsClientTest, DownloadDoesNotFollowARedirect) {
    THttpsTestServer server(test::fLocalhostIdentity());
    server.pRedirect("/old.zip", 302, server.fUrl("/new.zip"));
    server.pServe("/new.zip", 200, "package");
    THttpsClient client(fTrust());
    const std::string dest = (dir.path() / "qel_akt.zip").string();
    // The request leaves redirects at their default, which for a download means that the 302
    // itself is the answer.
    const THttpsResponse response = client.fSend(fGet(server.fUrl("/old.zip"), dest));
    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(fStatusText(response.status), "Súbor nenájdený (302)!");
    EXPECT_TRUE(fNothingLeft(dest));
    // One request only: the new address was never asked for.
    EXPECT_EQ(server.fRequests().size(), 1u);
}

TEST_F(HttpsClientTest, PagesFollowUpToFiveRedirectsBetweenHttpsAddresses) {
    THttpsTestServer server(test::fLocalhostIdentity());
    // Builds a chain in which /r0 leads to /r1 and so on up to /r6, with 302 and 301 taking turns.
    // From /r1 the page is five redirects away, from /r0 six, so the two starts lie on either side
    // of the limit.
    for (int i = 0; i < 6; ++i)
        server.pRedirect("/r" + std::to_string(i), i % 2 ? 301 : 302,
                         server.fUrl("/r" + std::to_string(i + 1)));
    server.pServe("/r6", 200, "notes", {{"X-Final", "yes"}});
    // The same host and port under http, so only the change of scheme can be the reason for the
    // refusal.
    server.pRedirect("/to-http", 302, "http://localhost:" + std::to_string(server.fPort()) + "/r6");
    THttpsClient client(fTrust());
    const auto page = [&](const std::string& path) {
        THttpsRequest request = fGet(server.fUrl(path));
        request.redirects = THttpsRedirects::UpToFive;
        return client.fSend(request);
    };

    const THttpsResponse five = page("/r1");
    EXPECT_TRUE(five.complete) << five.error;
    EXPECT_EQ(five.status, 200);
    EXPECT_EQ(five.body, "notes");
    ASSERT_FALSE(five.headerLines.empty());
    EXPECT_EQ(five.headerLines.front(), "HTTP/1.1 200 OK") << "the lines are those of the last answer";

    const THttpsResponse six = page("/r0");
    EXPECT_FALSE(six.complete);
    // The body of a redirect may be there, but not that of the page.
    EXPECT_NE(six.body, "notes");

    const THttpsResponse toHttp = page("/to-http");
    EXPECT_FALSE(toHttp.complete);
    EXPECT_NE(toHttp.body, "notes");
}

// --- no response, limits, cancel ----------------------------------------------------------------

TEST_F(HttpsClientTest, NoServerLeavesStatus500) {
    int port = 0;
    // Listening first finds a free port, whose number comes back through the argument.
    const int fd = test::fListenLocal(port);
    ::close(fd); // the port is now closed: connections are refused
    THttpsClient client(fTrust());
    const THttpsResponse response = client.fSend(fGet("https://localhost:" + std::to_string(port) + "/a"));
    EXPECT_EQ(response.status, 500);
    EXPECT_FALSE(response.complete);
    EXPECT_FALSE(response.error.empty());
    EXPECT_EQ(fStatusText(response.status), "Server nenájdený (500)!");
}

TEST_F(HttpsClientTest, ServerThatNeverCompletesTheHandshakeIsCutOffByTheConnectTimeout) {
    const test::TSilentListener silent;
    THttpsClient client(fTrust());
    THttpsRequest request = fGet(silent.fUrl("/a"));
    // For libcurl the connect timeout covers the TLS handshake too, so it ends a connection that
    // was made but never gets its certificate.
    request.limits.connect = 300ms;
    const THttpsResponse response = client.fSend(request);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.libraryCode, CURLE_OPERATION_TIMEDOUT) << response.error;
}

TEST_F(HttpsClientTest, ServerThatNeverAnswersIsCutOffByTheLowSpeedLimit) {
    THttpsTestServer server(test::fLocalhostIdentity());
    server.pNeverAnswer("/a");
    THttpsClient client(fTrust());
    // The handshake succeeds here, so the connect timeout is over and the low-speed limit of
    // fQuickLimits has to end the wait. No status line came, hence the 500 below.
    const THttpsResponse response = client.fSend(fGet(server.fUrl("/a")));
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.libraryCode, CURLE_OPERATION_TIMEDOUT) << response.error;
}

TEST_F(HttpsClientTest, TotalLimitEndsATransferThatIsSlowButAlive) {
    THttpsTestServer server(test::fLocalhostIdentity());
    server.pServeDribble("/a", "0123456789", 100ms); // 100 bytes a second, forever
    THttpsClient client(fTrust());
    THttpsRequest request = fGet(server.fUrl("/a"));
    // Long enough for the handshake and the first bytes on a loaded or instrumented build.
    request.limits.total = 4000ms;
    // A stall of a second on a busy machine must not let the low-speed limit end it first.
    request.limits.lowSpeedTime = 60s;
    const THttpsResponse response = client.fSend(request);
    // The status line did arrive, so the status is the server's own and only complete tells that
    // the body is cut short.
    EXPECT_EQ(response.status, 200);
    EXPECT_FALSE(response.complete);
    EXPECT_GT(response.bodyBytes, 0);
    EXPECT_EQ(response.libraryCode, CURLE_OPERATION_TIMEDOUT) << response.error;
    EXPECT_GT(fReportLimits().total.count(), 0) << "the report has a total limit";
}

TEST_F(HttpsClientTest, CancelFromAnotherThreadEndsTheRequestAndLeavesNothing) {
    THttpsTestServer server(test::fLocalhostIdentity());
    server.pServeDribble("/slow.zip", std::string(1000, 'z'), 50ms);
    THttpsClient client(fTrust());
    const std::string dest = (dir.path() / "qel_akt.zip").string();
    THttpsRequest request = fGet(server.fUrl("/slow.zip"), dest);
    request.limits.lowSpeedTime = 60s; // only the cancel may end it
    std::mutex mutex;
    std::condition_variable arrived;
    bool someBody = false;
    // Runs on the thread that is inside fSend. The flag changes under the mutex, so the waiting
    // thread cannot miss it between its check and its sleep.
    request.onBlockRead = [&](std::int64_t, std::int64_t) {
        const std::lock_guard lock(mutex);
        // Cancelling only once the part file exists makes sure that there is something to remove.
        someBody = fs::exists(dest + ".part");
        arrived.notify_all();
    };
    std::chrono::steady_clock::time_point cancelledAt;
    std::thread canceller([&] {
        std::unique_lock lock(mutex);
        arrived.wait(lock, [&] { return someBody; });
        // Released before the cancel, so that the callback is not held up on the mutex while the
        // request is meant to end.
        lock.unlock();
        cancelledAt = std::chrono::steady_clock::now();
        client.pCancel();
    });
    const THttpsResponse response = client.fSend(request);
    const auto returnedAt = std::chrono::steady_clock::now();
    // The time of the cancel is written by the other thread and may be read only after this join.
    // The time of the return is taken before it, so waiting for the thread is not counted.
    canceller.join();
    EXPECT_LT(returnedAt - cancelledAt, test::kCancelBound);
    EXPECT_TRUE(response.cancelled);
    EXPECT_FALSE(response.complete);
    EXPECT_TRUE(fNothingLeft(dest));
    // A cancelled client starts nothing more: the window that owned it is closing.
    server.pServe("/next", 200, "x");
    EXPECT_TRUE(client.fSend(fGet(server.fUrl("/next"))).cancelled);
    // Still the one request from before: the second call returned without reaching the server.
    EXPECT_EQ(server.fRequests().size(), 1u);
}

TEST_F(HttpsClientTest, CancelWhileWaitingForTheAnswer) {
    THttpsTestServer server(test::fLocalhostIdentity());
    server.pNeverAnswer("/a");
    THttpsClient client(fTrust());
    THttpsRequest request = fGet(server.fUrl("/a"));
    request.limits.lowSpeedTime = 60s;
    std::chrono::steady_clock::time_point cancelledAt;
    std::thread canceller([&] {
        // Once the server has recorded the request, the client can only be waiting for the answer.
        while (server.fRequests().empty())
            std::this_thread::sleep_for(5ms);
        // Past the timers of the connection's first moments, which would wake the wait anyway:
        // from here on only the cancel's own wake-up ends it before its one-second poll.
        std::this_thread::sleep_for(300ms);
        cancelledAt = std::chrono::steady_clock::now();
        client.pCancel();
    });
    const THttpsResponse response = client.fSend(request);
    const auto returnedAt = std::chrono::steady_clock::now();
    canceller.join();
    EXPECT_LT(returnedAt - cancelledAt, test::kCancelBound);

    EXPECT_TRUE(response.cancelled);
    // No status line had come, so a cancel at this point leaves the 500 of a missing response.
    EXPECT_EQ(response.status, 500);
}

// --- the body into a file -----------------------------------------------------------------------

TEST_F(HttpsClientTest, WholeBodyBecomesTheFileWithAndWithoutItsSize) {
    const std::string package(300000, 'P');
    // A chunked body announces no size, so there the client knows the end only from the last
    // chunk.
    for (const TBodyForm form : {TBodyForm::WithLength, TBodyForm::Chunked}) {
        THttpsTestServer server(test::fLocalhostIdentity());
        server.pServe("/rob.zip", 200, package, {}, form);
        // An older package is already in place and has to be replaced whole.
        const std::string dest = dir.write("qel_akt.zip", "old package");
        THttpsClient client(fTrust());
        const THttpsResponse response = client.fSend(fGet(server.fUrl("/rob.zip"), dest));
        EXPECT_TRUE(response.complete) << response.error;
        EXPECT_EQ(response.bodyBytes, static_cast<std::int64_t>(package.size()));
        EXPECT_TRUE(response.body.empty()) << "a download is not kept in memory";
        EXPECT_EQ(test::fReadFile(dest), package);
        EXPECT_FALSE(fs::exists(dest + ".part"));
    }
}

// The error page must not end up under the package's name, where it would be taken for a download.
TEST_F(HttpsClientTest, ErrorAnswerWritesNoFile) {
    THttpsTestServer server(test::fLocalhostIdentity());
    server.pServe("/rob.zip", 404, "<html>not found</html>");
    const std::string dest = (dir.path() / "qel_akt.zip").string();
    THttpsClient client(fTrust());
    const THttpsResponse response = client.fSend(fGet(server.fUrl("/rob.zip"), dest));
    EXPECT_EQ(response.status, 404);
    EXPECT_TRUE(fNothingLeft(dest));
}

struct TBrokenCase {
    const char* name;
    // What the server does with the connection; once the script returns, the connection ends, so
    // an empty script gives no answer at all.
    TRawTlsServer::TScript script;
    int status; // as far as the answer got
};

void PrintTo(const TBrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpsBrokenAnswer : public HttpsClientTest, public ::testing::WithParamInterface<TBrokenCase> {};

TEST_P(HttpsBrokenAnswer, IsNotCompleteAndLeavesNoFile) {
    TRawTlsServer server(test::fLocalhostIdentity(), GetParam().script);
    THttpsClient client(fTrust());
    const std::string dest = (dir.path() / "qel_akt.zip").string();
    const THttpsResponse response = client.fSend(fGet(server.fUrl("/rob.zip"), dest));
    EXPECT_FALSE(response.complete);
    EXPECT_FALSE(response.error.empty());
    // A status line that arrived before the break is kept, so an answer of 200 by itself does not
    // mean a whole file.
    EXPECT_EQ(response.status, GetParam().status);
    EXPECT_TRUE(fNothingLeft(dest));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, HttpsBrokenAnswer,
    ::testing::Values(TBrokenCase{"ClosedAfterTheStatusLine",
                                  [](TRawConnection& c) { c.pSend("HTTP/1.1 200 OK\r\n"); }, 200},
                      TBrokenCase{"BodyShorterThanItsSize",
                                  [](TRawConnection& c) {
                                      c.pSend("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly this");
                                  },
                                  200},
                      TBrokenCase{"ResetInTheBody",
                                  [](TRawConnection& c) {
                                      c.pSend("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nsome");
                                      // Gives the first bytes time to reach the client. A reset
                                      // can discard data not yet read, and then the status would
                                      // not be 200.
                                      std::this_thread::sleep_for(50ms);
                                      c.pReset();
                                  },
                                  200},
                      TBrokenCase{
                          "ResetInAChunkedBody",
                          [](TRawConnection& c) {
                              // One chunk of four bytes and no closing chunk of size 0, so the
                              // body is open when the reset comes.
                              c.pSend("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nsome\r\n");
                              std::this_thread::sleep_for(50ms);
                              c.pReset();
                          },
                          200},
                      TBrokenCase{"ClosedWithoutAWord", [](TRawConnection&) {}, 500}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HttpsClientTest, BodyCutOffByTheServerLibraryLeavesNoFile) {
    THttpsTestServer server(test::fLocalhostIdentity());
    server.pServeCutOff("/rob.zip", 100000, std::string(5000, 'c'));
    const std::string dest = (dir.path() / "qel_akt.zip").string();
    THttpsClient client(fTrust());
    const THttpsResponse response = client.fSend(fGet(server.fUrl("/rob.zip"), dest));
    EXPECT_EQ(response.status, 200);
    EXPECT_FALSE(response.complete);
    EXPECT_TRUE(fNothingLeft(dest));
}

TEST_F(HttpsClientTest, ErrorOfACallbackEndsTheDownloadAndComesThrough) {
    // A line libcurl lets pass but the size walk cannot read.
    TRawTlsServer server(test::fLocalhostIdentity(), [](TRawConnection& c) {
        // The longer name contains the one the size walk looks for, so "7 bytes" is read as a size
        // and throws. The real size in the next line is never reached.
        c.pSend("HTTP/1.1 200 OK\r\nX-Content-Length: 7 bytes\r\nContent-Length: 7\r\n\r\npackage");
    });
    const std::string dest = (dir.path() / "qel_akt.zip").string();
    THttpsClient client(fTrust());
    THttpsRequest request = fGet(server.fUrl("/rob.zip"), dest);
    std::vector<std::string> lines;
    request.onHeaderLine = [&](std::string_view line) {
        lines.emplace_back(line);
        (void)fContentLengthOfHeaders(lines); // the download's size walk
    };
    // The exception keeps its own type on its way out of fSend, although it was thrown in a
    // callback during the transfer.
    EXPECT_THROW(client.fSend(request), TContentLengthError);
    EXPECT_TRUE(fNothingLeft(dest));
}

TEST_F(HttpsClientTest, DestThatCannotBeWrittenIsAnErrorNamingIt) {
    THttpsTestServer server(test::fLocalhostIdentity());
    server.pServe("/rob.zip", 200, "package");
    // The folder is missing, so the failure comes from opening the file and not from the server.
    const std::string dest = (dir.path() / "missing-folder" / "qel_akt.zip").string();
    THttpsClient client(fTrust());
    try {
        client.fSend(fGet(server.fUrl("/rob.zip"), dest));
        ADD_FAILURE() << "the download went to a folder that does not exist";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(fContains(error.what(), dest)) << error.what();
    }
}

// --- the body in memory, and the caps ----------------------------------------------------------

TEST_F(HttpsClientTest, MemoryBodyIsKeptWhateverTheStatus) {
    THttpsTestServer server(test::fLocalhostIdentity());
    server.pServe("/report", 404, "<html>Not here</html>");
    THttpsClient client(fTrust());
    const THttpsResponse response = client.fSend(fGet(server.fUrl("/report")));
    // For a body in memory, complete speaks only of the transfer: a whole 404 page is complete,
    // and the caller has to look at the status as well.
    EXPECT_TRUE(response.complete);
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, "<html>Not here</html>");
}

TEST_F(HttpsClientTest, EndlessBodyIntoMemoryStopsAtTheCap) {
    TRawTlsServer server(test::fLocalhostIdentity(), [](TRawConnection& c) {
        // Without a size or chunks the body lasts until the connection closes. pSend gives false
        // once the client has gone, which ends the script.
        if (!c.pSend("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n")) return;
        while (c.pSend(std::string(4096, 'b'))) {
        }
    });
    THttpsClient client(fTrust());
    THttpsRequest request = fGet(server.fUrl("/page.html"));
    request.memoryCap = 100000;
    const THttpsResponse response = client.fSend(request);
    EXPECT_FALSE(response.complete);
    EXPECT_LE(response.body.size(), 100000u);
    // The error states the cap, which tells this end from an ordinary broken connection.
    EXPECT_TRUE(fContains(response.error, "100000")) << response.error;
}

struct THeaderFloodCase {
    const char* name;
    TRawTlsServer::TScript script;
};

void PrintTo(const THeaderFloodCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpsHeaderFlood : public HttpsClientTest, public ::testing::WithParamInterface<THeaderFloodCase> {};

// The cap counts every header byte of the answer: neither a line that looks like a status line nor
// an interim answer starts a new count.
TEST_P(HttpsHeaderFlood, StopsAtTheCap) {
    TRawTlsServer server(test::fLocalhostIdentity(), GetParam().script);
    THttpsClient client(fTrust());
    THttpsRequest request = fGet(server.fUrl("/rob.zip"), (dir.path() / "qel_akt.zip").string());
    request.headerCap = 20000;
    request.limits.total = 20s; // a flood the cap misses fails the test instead of hanging it
    std::int64_t headerBytes = 0;
    // The floods send nothing but header bytes, so the running total of all bytes read is the
    // number of header bytes.
    request.onBlockRead = [&](std::int64_t, std::int64_t total) { headerBytes = total; };
    const THttpsResponse response = client.fSend(request);
    EXPECT_FALSE(response.complete);
    EXPECT_LE(headerBytes, 20000);
    EXPECT_TRUE(fContains(response.error, "20000")) << response.error;
    EXPECT_TRUE(fNothingLeft((dir.path() / "qel_akt.zip").string()));
}

// One line is 212 bytes: 10 for the name with its colon and blank, 200 letters and 2 for the line
// end. About 94 of them fill the cap of 20000.
const std::string kFiller = "X-Filler: " + std::string(200, 'h') + "\r\n";

void pEndlessHeaders(TRawConnection& c) {
    if (!c.pSend("HTTP/1.1 200 OK\r\n")) return;
    while (c.pSend(kFiller)) {
    }
}

// libcurl passes a header line on only when it has a colon.
void pLinesThatBeginLikeAStatusLine(TRawConnection& c) {
    if (!c.pSend("HTTP/1.1 200 OK\r\n")) return;
    // A count that started anew at each line beginning with "HTTP/" would never get past one line
    // and never reach the cap.
    while (c.pSend("HTTP/1.1 200 OK: " + kFiller)) {
    }
}

void pInterimAnswersBeforeTheFinalOne(TRawConnection& c) {
    std::string interim = "HTTP/1.1 100 Continue\r\n";
    for (int i = 0; i < 60; ++i)
        interim += kFiller;
    while (c.pSend(interim + "\r\n")) {
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, HttpsHeaderFlood,
    ::testing::Values(THeaderFloodCase{"EndlessHeaders", pEndlessHeaders},
                      THeaderFloodCase{"LinesThatBeginLikeAStatusLine", pLinesThatBeginLikeAStatusLine},
                      THeaderFloodCase{"InterimAnswersBeforeTheFinalOne", pInterimAnswersBeforeTheFinalOne}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HttpsClientTest, ALineThatBeginsLikeAStatusLineKeepsTheHeadersOfTheAnswer) {
    TRawTlsServer server(test::fLocalhostIdentity(), [](TRawConnection& c) {
        // The third line has a colon, so it is a header line however much it looks like the start
        // of a 404 answer. Taking it for one would drop the two lines before it and change the
        // status.
        c.pSend("HTTP/1.1 200 OK\r\nContent-Length: 7\r\nHTTP/1.1 404 Not: a status line\r\n\r\npackage");
    });
    THttpsClient client(fTrust());
    const THttpsResponse response = client.fSend(fGet(server.fUrl("/rob.zip")));
    EXPECT_TRUE(response.complete) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.headerLines, (std::vector<std::string>{"HTTP/1.1 200 OK", "Content-Length: 7",
                                                              "HTTP/1.1 404 Not: a status line"}));
}

// --- answers that cannot be used ---------------------------------------------------------------

TEST_F(HttpsClientTest, AStatusBelow100IsAnAnswerNotAMissingOne) {
    TRawTlsServer server(test::fLocalhostIdentity(), [](TRawConnection& c) {
        c.pSend("HTTP/1.1 099 Odd\r\nContent-Length: 2\r\n\r\nok");
    });
    const std::string dest = (dir.path() / "qel_akt.zip").string();
    THttpsClient client(fTrust());
    const THttpsResponse response = client.fSend(fGet(server.fUrl("/rob.zip"), dest));
    EXPECT_FALSE(response.complete);
    // libcurl 7.88 refuses the line without telling its code; a later one passes it on.
    EXPECT_TRUE(response.status == 0 || response.status == 99) << response.status;
    // The message must be the one for unknown codes and not that of a missing server, which a
    // status of 500 would give.
    EXPECT_TRUE(fStatusText(response.status).starts_with("Neznáma chyba (")) << fStatusText(response.status);
    EXPECT_TRUE(fNothingLeft(dest));
}

struct TCodingCase {
    const char* name;
    int status;
    test::THeaderList headers;
    bool complete;
};

void PrintTo(const TCodingCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpsContentCoding : public HttpsClientTest, public ::testing::WithParamInterface<TCodingCase> {};

// Nothing asks for a coding, so a coded body is not the file: into a file or into memory, the answer
// is not complete and nothing of it is kept.
TEST_P(HttpsContentCoding, OnlyTheBodyAsItIsIsAccepted) {
    const TCodingCase& c = GetParam();
    // The length is given because the text holds zero bytes and would otherwise end after the
    // third. The literal is in two parts because the "c" of "coded" would be read as one more hex
    // digit of \x03.
    const std::string gzipped("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03"
                              "coded",
                              15);
    THttpsTestServer server(test::fLocalhostIdentity());
    server.pServe("/rob.zip", c.status, gzipped, c.headers);
    const std::string dest = (dir.path() / "qel_akt.zip").string();
    THttpsClient client(fTrust());

    const THttpsResponse toFile = client.fSend(fGet(server.fUrl("/rob.zip"), dest));
    // The same address a second time, now without a dest, so that both ways of keeping a body meet
    // the same answer.
    const THttpsResponse toMemory = client.fSend(fGet(server.fUrl("/rob.zip")));

    for (const THttpsResponse& response : {toFile, toMemory}) {
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.complete, c.complete) << response.error;
        if (!c.complete) {
            EXPECT_TRUE(fContains(response.error, "gzip")) << response.error;
        }
    }
    // A refused body leaves nothing in memory, while a complete one is kept, with an error status
    // too.
    EXPECT_EQ(toMemory.body.empty(), !c.complete);
    // The file needs both a complete answer and status 200: the 404 page is complete but is not
    // written.
    EXPECT_EQ(fs::exists(dest), c.complete && c.status == 200);
    EXPECT_FALSE(fs::exists(dest + ".part"));
    for (const test::TRecordedRequest& request : server.fRequests())
        EXPECT_EQ(request.fHeader("Accept-Encoding"), "") << "no coding is asked for";
}

// The coding counts only against a 200. A coded error page stays complete, so the caller sees the
// 404 and not a complaint about gzip. The second case has the name in lower case and blanks around
// the value.
INSTANTIATE_TEST_SUITE_P(
    Codings, HttpsContentCoding,
    ::testing::Values(TCodingCase{"Gzip", 200, {{"Content-Encoding", "gzip"}}, false},
                      TCodingCase{"NameInLowerCase", 200, {{"content-encoding", " gzip "}}, false},
                      TCodingCase{"Identity", 200, {{"Content-Encoding", "identity"}}, true},
                      TCodingCase{"None", 200, {}, true},
                      TCodingCase{"ErrorPageKeepsItsStatus", 404, {{"Content-Encoding", "gzip"}}, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HttpsClientTest, ATrickleIsCutOffByTheLowSpeedLimit) {
    THttpsTestServer server(test::fLocalhostIdentity());
    server.pServeDribble("/rob.zip", "x", 100ms); // ten bytes a second, for ever
    const std::string dest = (dir.path() / "qel_akt.zip").string();
    THttpsClient client(fTrust());
    THttpsRequest request = fGet(server.fUrl("/rob.zip"), dest);
    // The quick limits ask for 1 byte a second, which ten bytes a second would satisfy for ever.
    // The default asks for more, so it is the one that can catch a trickle.
    request.limits.lowSpeedBytes = THttpsLimits{}.lowSpeedBytes; // the limit every request has
    request.limits.lowSpeedTime = 2s;
    request.limits.total = 20s; // a test that fails does not hang
    const THttpsResponse response = client.fSend(request);
    EXPECT_EQ(response.status, 200);
    EXPECT_FALSE(response.complete);
    // Some of the body did arrive, so the part file had been in use and had to be removed.
    EXPECT_GT(response.bodyBytes, 0);
    EXPECT_EQ(response.libraryCode, CURLE_OPERATION_TIMEDOUT) << response.error;
    EXPECT_TRUE(fNothingLeft(dest));
}

TEST_F(HttpsClientTest, ASettingTheLibraryRefusesEndsTheRequestBeforeItStarts) {
    THttpsTestServer server(test::fLocalhostIdentity());
    server.pServe("/rob.zip", 200, "package");
    const std::string dest = (dir.path() / "qel_akt.zip").string();
    THttpsClient client(fTrust());
    THttpsRequest request = fGet(server.fUrl("/rob.zip"), dest);
    request.limits.lowSpeedTime = -1s; // libcurl refuses a negative time
    try {
        client.fSend(request);
        ADD_FAILURE() << "the request ran without its low-speed limit";
    } catch (const std::runtime_error& error) {
        // The message names the option that was refused. Going on without it would leave a request
        // that a silent server could hold up.
        EXPECT_TRUE(fContains(error.what(), "CURLOPT_LOW_SPEED_TIME")) << error.what();
    }
    // Options are set before the connection is made, so the server sees nothing of the request.
    EXPECT_TRUE(server.fRequests().empty());
    EXPECT_TRUE(fNothingLeft(dest));
}

} // namespace
} // namespace qel
