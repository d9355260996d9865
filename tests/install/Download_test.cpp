// The download step against servers made for the test run: what the user reads (status line, hint,
// message), what the trail gets, what lands on disk and how the gauge moves.
#include "install/Download.h"
#include "install/GaugeScale.h"
#include "install/SynapseDownHttp.h"
#include "support/FakePlatform.h"
#include "support/HttpsTestServer.h"
#include "support/RawTlsServer.h"
#include "support/RecordingInstallView.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qel {
namespace {

using namespace std::chrono_literals;
using test::TRawConnection;
using test::TRawTlsServer;
namespace fs = std::filesystem;

const char* const kCritical = "Kritická chyba pri sťahovaní!";

// Servers a case starts; they live until the case ends.
using TKeep = std::vector<std::shared_ptr<void>>;
using TUrlMaker = std::function<std::string(TKeep&)>;

// Gives a maker, not an address: the table of cases is built when the tests are registered, and a
// server is started only when its case calls the maker. The server sends the given bytes as they
// are, so an answer can be malformed on purpose.
TUrlMaker fRaw(std::string answer) {
    return [answer](TKeep& keep) {
        auto server = std::make_shared<TRawTlsServer>(test::fLocalhostIdentity(),
                                                      [answer](TRawConnection& c) { c.pSend(answer); });
        // Without this the server would be gone when the maker returns, before the address is
        // used.
        keep.push_back(server);
        return server->fUrl("/rob/qel_akt.zip");
    };
}

TUrlMaker fServed(
    int status, std::string body, test::THeaderList headers = {},
    test::TPemPair (*identity)() = [] { return test::fLocalhostIdentity(); },
    std::string host = "localhost") {
    return [=](TKeep& keep) {
        auto server = std::make_shared<test::THttpsTestServer>(identity());
        server->pServe("/rob/qel_akt.zip", status, body, headers);
        keep.push_back(server);
        return server->fUrl("/rob/qel_akt.zip", host);
    };
}

// Chunks of a chunked body, one every interval, for ever.
TUrlMaker fDribbled(std::string chunk, std::chrono::milliseconds interval) {
    return [=](TKeep& keep) {
        auto server = std::make_shared<test::THttpsTestServer>(test::fLocalhostIdentity());
        server->pServeDribble("/rob/qel_akt.zip", chunk, interval);
        keep.push_back(server);
        return server->fUrl("/rob/qel_akt.zip");
    };
}

// Opens a listening socket just to learn a free port number and closes it at once, so that nobody
// listens there and the connection is refused. No server has to be kept, so the parameter has no
// name.
std::string fClosedPort(TKeep&) {
    int port = 0;
    ::close(test::fListenLocal(port));
    return "https://localhost:" + std::to_string(port) + "/rob/qel_akt.zip";
}

struct TDownloadCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    TUrlMaker url;
    bool withCaFile;
    bool ok;
    std::string EcText;
    std::string EcHint; // for the critical error: the start of the hint
    std::optional<std::string> file;
    int gaugeMaximum; // -1: the gauge does not move
    // Where the gauge ends when the answer is not broken off: its maximum unless given.
    std::optional<int> gaugeEnd = std::nullopt;
};

void PrintTo(const TDownloadCase& c, std::ostream* os) {
    *os << c.name;
}

class DownloadTest : public ::testing::Test {
  protected:
    // Writes the test authority's certificate for the download to trust; without a CA file the
    // trust stays at its defaults. A low speed time of 1 s lets the case with a trickling body end
    // soon.
    TDownload fDownload(bool withCaFile = true) {
        TDownloadAccess access;
        if (withCaFile) access.trust.caFile = dir.write("ca.pem", test::fSharedAuthority().fCertificatePem());
        access.limits.connect = 5000ms;
        access.limits.lowSpeedTime = 1s;
        return TDownload(view, messages, internet, Nav, access);
    }
    // The whole step as the window runs it, here on one thread.
    bool fRun(TDownload& download, const std::string& url) {
        // A false from fBegin ends the step at once. Only after a true may pTransfer and then fEnd
        // follow, and fEnd gives the outcome.
        if (!download.fBegin(url, dest)) return false;
        TDownloadGauge gauge(view);
        download.pTransfer(gauge);
        return download.fEnd();
    }
    bool fNothingLeft() const { return !fs::exists(dest) && !fs::exists(dest + ".part"); }
    // The gauge calls after the one that set it to 0.
    std::vector<std::pair<int, int>> fGaugeMoves() const {
        // The ternary keeps an empty list from being entered at begin() + 1, which would lie past
        // its end.
        return {view.gauge.begin() + (view.gauge.empty() ? 0 : 1), view.gauge.end()};
    }

    test::TTempDir dir;
    std::string dest = (dir.path() / "qel_akt.zip").string();
    test::TRecordingInstallView view;
    test::TRecordingMessages messages;
    test::TFakeInternet internet;
    // Starts with a letter so that the tests see codes being appended: a failed transfer turns "x"
    // into "xe22", and a success leaves "x".
    std::string Nav = "x";
};

class DownloadCase : public DownloadTest, public ::testing::WithParamInterface<TDownloadCase> {};

TEST_P(DownloadCase, ShowsTheOutcomeAndLeavesOnlyAWholePackage) {
    const TDownloadCase& c = GetParam();
    internet.connected = true;
    TKeep keep;
    const std::string url = c.url(keep);
    TDownload import = fDownload(c.withCaFile);

    EXPECT_EQ(fRun(import, url), c.ok);

    ASSERT_FALSE(view.statusLines.empty());
    EXPECT_EQ(view.statusLines.front(), "Stiahnutie súboru " + url + " ...");
    if (c.ok) {
        EXPECT_EQ(view.statusLines.back(), "Súbor úspešne prijatý ...");
        EXPECT_EQ(view.hint, "");
        EXPECT_EQ(Nav, "x");
        EXPECT_TRUE(messages.messages.empty());
    } else {
        EXPECT_EQ(view.statusLines.back(), c.EcText);
        EXPECT_EQ(Nav, "xe22");
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].kind, TMsgKind::Error);
        EXPECT_EQ(messages.messages[0].text, "Chyba!\r" + c.EcText);
    }
    // The reason after the fixed text can differ from case to case, so only the start is compared:
    // rfind with position 0 returns 0 just when the hint begins with EcHint.
    if (c.EcText == kCritical) {
        EXPECT_EQ(view.hint.rfind(c.EcHint, 0), 0u) << view.hint;
        EXPECT_GT(view.hint.size(), c.EcHint.size()) << "the reason follows the fixed text";
    } else {
        EXPECT_EQ(view.hint, c.EcHint);
    }
    if (c.file) {
        EXPECT_EQ(test::fReadFile(dest), *c.file);
        EXPECT_FALSE(fs::exists(dest + ".part"));
    } else {
        EXPECT_TRUE(fNothingLeft());
    }
    ASSERT_FALSE(view.gauge.empty());
    EXPECT_EQ(view.gauge.front(), std::make_pair(0, -1)) << "the gauge starts at 0";
    if (c.gaugeMaximum == -1) {
        EXPECT_TRUE(fGaugeMoves().empty());
    } else {
        ASSERT_FALSE(fGaugeMoves().empty());
        EXPECT_EQ(fGaugeMoves().back().second, c.gaugeMaximum);
        // The header bytes count too, so the count passes the size of a whole answer; the gauge
        // stays at its end.
        if (c.EcText != kCritical) {
            // A critical error can stop the gauge anywhere, so this is left out for it:
            // BodyShorterThanItsSize has its maximum of 1000 but breaks off long before.
            EXPECT_EQ(fGaugeMoves().back().first, c.gaugeEnd.value_or(c.gaugeMaximum));
        }
    }
}

const std::string kCritHint = std::string(kCritical) + "\r\r";

// The gauge takes its maximum from the Content-Length line, also for an error page: 20 for the
// body of the 404, 4 for "busy". Without a size it does not move, yet the package can still arrive
// whole. The spelling of the name counts, so content-length gives no size, while X-Content-Length
// is read as one and fails on "7 bytes". In the gzip case the literal is split after \x8B because
// the following c is a hex digit and would be read into the escape; 2 + 5 bytes give the size of
// 7.
INSTANTIATE_TEST_SUITE_P(
    Answers, DownloadCase,
    ::testing::Values(
        TDownloadCase{"OkWithSize", fRaw("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\npackage"), true, true,
                      "", "", "package", 7},
        TDownloadCase{"OkWithoutSize",
                      fRaw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7\r\npackage\r\n0\r\n\r\n"),
                      true, true, "", "", "package", -1},
        TDownloadCase{"SizeNameInLowerCaseIsNotASize",
                      fRaw("HTTP/1.1 200 OK\r\ncontent-length: 7\r\n\r\npackage"), true, true, "", "",
                      "package", -1},
        TDownloadCase{
            "SizeLineWithASecondColonIsIgnored",
            fRaw("HTTP/1.1 200 OK\r\nX-Note: Content-Length: 5\r\nContent-Length: 7\r\n\r\npackage"), true,
            true, "", "", "package", 7},
        TDownloadCase{
            "SizeThatIsNotANumber",
            fRaw("HTTP/1.1 200 OK\r\nX-Content-Length: 7 bytes\r\nContent-Length: 7\r\n\r\npackage"), true,
            false, kCritical, kCritHint + "The size \"7 bytes\"", std::nullopt, -1},
        // A size of 0 is a gauge at 0 %, not Qt's endless busy animation of a range 0 .. 0.
        TDownloadCase{"Redirect",
                      fRaw("HTTP/1.1 302 Found\r\nLocation: /new.zip\r\nContent-Length: 0\r\n\r\n"), true,
                      false, "Súbor nenájdený (302)!", "302", std::nullopt, 1, 0},
        TDownloadCase{"NotFound", fServed(404, "<html>missing</html>"), true, false,
                      "Stiahnutie neúspešné (404)!", "404", std::nullopt, 20},
        TDownloadCase{"Unavailable", fServed(503, "busy"), true, false, "Server nenájdený (503)!", "503",
                      std::nullopt, 4},
        TDownloadCase{"ClosedPort", fClosedPort, true, false, "Server nenájdený (500)!", "500", std::nullopt,
                      -1},
        TDownloadCase{"SelfSignedWithoutCaFile",
                      fServed(200, "package", {}, [] { return test::fSelfSignedCertificate({"localhost"}); }),
                      false, false, "Server nenájdený (500)!", "500", std::nullopt, -1},
        TDownloadCase{"WrongHostName",
                      fServed(
                          200, "package", {}, [] { return test::fLocalhostIdentity(); }, "127.0.0.1"),
                      true, false, "Server nenájdený (500)!", "500", std::nullopt, -1},
        TDownloadCase{"CutAfterTheStatusLine", fRaw("HTTP/1.1 200 OK\r\n"), true, false, kCritical, kCritHint,
                      std::nullopt, -1},
        TDownloadCase{"BodyShorterThanItsSize", fRaw("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npart"),
                      true, false, kCritical, kCritHint, std::nullopt, 1000},
        TDownloadCase{"GzipNobodyAskedFor",
                      fRaw("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 7\r\n\r\n\x1F\x8B"
                           "coded"),
                      true, false, kCritical, kCritHint + "The server sent the answer in the coding \"gzip\"",
                      std::nullopt, 7},
        TDownloadCase{"Trickle", fDribbled("x", 100ms), true, false, kCritical, kCritHint, std::nullopt, -1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(DownloadTest, AStatusBelow100IsAnUnknownErrorNotAMissingServer) {
    internet.connected = true;
    TRawTlsServer server(test::fLocalhostIdentity(), [](TRawConnection& c) {
        c.pSend("HTTP/1.1 099 Odd\r\nContent-Length: 2\r\n\r\nok");
    });
    TDownload import = fDownload();

    EXPECT_FALSE(fRun(import, server.fUrl("/rob/qel_akt.zip")));

    ASSERT_FALSE(view.statusLines.empty());
    EXPECT_TRUE(view.statusLines.back().starts_with("Neznáma chyba (")) << view.statusLines.back();
    EXPECT_EQ(view.statusLines.back(), "Neznáma chyba (" + view.hint + ")!");
    EXPECT_EQ(Nav, "xe22");
    EXPECT_TRUE(fNothingLeft());
}

TEST_F(DownloadTest, OfflineSaysSoOnTheStatusLineOnly) {
    test::THttpsTestServer server(test::fLocalhostIdentity());
    // The server is ready to deliver, so the empty list of requests at the end shows that the
    // offline check stopped the step and not a missing server.
    server.pServe("/rob/qel_akt.zip", 200, "package");
    dir.write("qel_akt.zip", "old package");

    TDownload import = fDownload();
    EXPECT_FALSE(fRun(import, server.fUrl("/rob/qel_akt.zip")));

    EXPECT_EQ(internet.calls, 1);
    EXPECT_EQ(Nav, "x");
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(view.statusLines, std::vector<std::string>{"Počítač nie je pripojený na internet."});
    EXPECT_TRUE(view.gauge.empty());
    EXPECT_TRUE(server.fRequests().empty());
    EXPECT_TRUE(fNothingLeft()) << "the old package is deleted before the connection is asked";
}

TEST_F(DownloadTest, FailedConnectionTestSaysSoOnTheStatusLineOnly) {
    internet.failure = "Cannot read the routing table /proc/net/route: Permission denied";
    TDownload import = fDownload();
    EXPECT_FALSE(fRun(import, "https://localhost:1/rob/qel_akt.zip"));
    EXPECT_EQ(Nav, "x");
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(view.statusLines,
              std::vector<std::string>{"POZOR ! Chyba pri zisťovaní pripojenia na internet !"});
    EXPECT_EQ(view.hint, internet.failure);
}

TEST_F(DownloadTest, OldFileThatCannotBeDeletedIsE21WithoutAMessage) {
    internet.connected = true;
    // Writing a file below this name makes qel_akt.zip a folder that is not empty, which cannot be
    // deleted like a file. The deletion comes first, so the connection is not even asked: calls
    // stays 0.
    dir.write("qel_akt.zip/inside", "a folder where the package goes");
    TDownload import = fDownload();
    EXPECT_FALSE(fRun(import, "https://localhost:1/rob/qel_akt.zip"));
    EXPECT_EQ(Nav, "xe21");
    EXPECT_EQ(internet.calls, 0);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(view.statusLines.empty());
}

TEST_F(DownloadTest, OldFileIsReplaced) {
    internet.connected = true;
    dir.write("qel_akt.zip", "old package");
    test::THttpsTestServer server(test::fLocalhostIdentity());
    // The new body has 3 bytes and the old one 11, so an old file that was overwritten but not cut
    // would show its tail.
    server.pServe("/rob/qel_akt.zip", 200, "new");
    TDownload import = fDownload();
    EXPECT_TRUE(fRun(import, server.fUrl("/rob/qel_akt.zip")));
    EXPECT_EQ(test::fReadFile(dest), "new");
}

TEST_F(DownloadTest, DestInAMissingFolderIsACriticalErrorNamingThePath) {
    internet.connected = true;
    test::THttpsTestServer server(test::fLocalhostIdentity());
    server.pServe("/rob/qel_akt.zip", 200, "package");
    // Changed before fRun reads it. There is no old file to delete here, so this is not the e21 of
    // a failed deletion; the step goes on and ends with e22.
    dest = (dir.path() / "gone" / "qel_akt.zip").string();
    TDownload import = fDownload();
    EXPECT_FALSE(fRun(import, server.fUrl("/rob/qel_akt.zip")));
    ASSERT_FALSE(view.statusLines.empty());
    EXPECT_EQ(view.statusLines.back(), kCritical);
    EXPECT_NE(view.hint.find(dest), std::string::npos) << view.hint;
    EXPECT_EQ(Nav, "xe22");
}

// --- the download object itself --------------------------------------------------------------

struct TNotification {
    std::string text;
    std::int64_t current, maximum;
};

class TRecordingProgress final : public ISynapseDownHttpProgress {
  public:
    void SynapseDownHttpProgressNotification(const std::string& Text, std::int64_t CurrentProgress,
                                             std::int64_t MaxProgress) override {
        calls.push_back({Text, CurrentProgress, MaxProgress});
    }
    std::vector<TNotification> calls;
};

TEST_F(DownloadTest, EveryReadIsReportedWithTheRunningCountHeadersIncluded) {
    // The head has 17 + 13 + 19 + 2 = 51 bytes, so Bytes ends at 58 while MaxBytes is only the 7
    // of the body. It is declared before the server, whose handler holds a reference to it.
    const std::string head = "HTTP/1.1 200 OK\r\nX-Before: 1\r\nContent-Length: 7\r\n\r\n";
    TRawTlsServer server(test::fLocalhostIdentity(), [&](TRawConnection& c) { c.pSend(head + "package"); });
    TSynapseDownHttp down({dir.write("ca.pem", test::fSharedAuthority().fCertificatePem()), ""});
    TRecordingProgress progress;
    std::string EcText = "old", EcHint = "old";

    EXPECT_TRUE(down.fSynapseDownHttpProgress2(server.fUrl("/a.zip"), dest, &progress, EcText, EcHint));

    EXPECT_EQ(EcText, "");
    EXPECT_EQ(EcHint, "");
    EXPECT_EQ(down.Bytes, static_cast<std::int64_t>(head.size() + 7));
    EXPECT_EQ(down.MaxBytes, 7);
    ASSERT_GE(progress.calls.size(), 4u); // three header lines, the blank line, the body
    std::int64_t previous = 0;
    for (const TNotification& n : progress.calls) {
        // Each count includes the earlier ones, so the difference is what this read brought:
        // counts of 17 and then 30 mean a block of 13 and the text "ReadCount 13".
        const std::int64_t block = n.current - previous;
        EXPECT_EQ(n.text, "ReadCount " + std::to_string(block));
        EXPECT_GT(block, 0);
        previous = n.current;
    }
    EXPECT_EQ(progress.calls[0].maximum, -1) << "no size before its line arrived";
    EXPECT_EQ(progress.calls.back().current, down.Bytes);
    EXPECT_EQ(progress.calls.back().maximum, 7);
}

TEST_F(DownloadTest, CancelEndsAStalledDownloadWithoutAFile) {
    test::THttpsTestServer server(test::fLocalhostIdentity());
    server.pServeDribble("/rob/qel_akt.zip", "x", 50ms);
    TSynapseDownHttp down({dir.write("ca.pem", test::fSharedAuthority().fCertificatePem()), ""});
    struct TCancelAfter final : ISynapseDownHttpProgress {
        TSynapseDownHttp* down = nullptr;
        int calls = 0;
        void SynapseDownHttpProgressNotification(const std::string&, std::int64_t, std::int64_t) override {
            // The cancel comes from inside a notification of the same download, so pCancel has to
            // return without waiting for the download to end. The comparison with 12 makes it
            // happen once only.
            if (++calls == 12) down->pCancel(); // inside the body
        }
    } progress;
    progress.down = &down;
    std::string EcText, EcHint;
    EXPECT_FALSE(
        down.fSynapseDownHttpProgress2(server.fUrl("/rob/qel_akt.zip"), dest, &progress, EcText, EcHint));
    EXPECT_EQ(EcText, kCritical);
    EXPECT_TRUE(fNothingLeft());
}

// --- a kept part continued -------------------------------------------------------------------

const std::string kWhole = "abcdefghij";

struct TKeptCase {
    const char* name;
    std::string firstAnswer; // to the request that asks for the rest from byte 5
    bool oneRequest;         // the answer was used; otherwise the file is asked for again, whole
};

class KeptPartCase : public DownloadTest, public ::testing::WithParamInterface<TKeptCase> {
  protected:
    // Passing this path to the download object is what lets it keep and continue a part; the
    // record lies beside it with .resume added.
    std::string part = (dir.path() / "qel_akt.zip.part").string();
};

void PrintTo(const TKeptCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(KeptPartCase, AppendsOnlyTheExactRestOfTheKeptFile) {
    const TKeptCase& c = GetParam();
    // Atomic because the handler counts outside the test's own thread.
    std::atomic<int> connections{0};
    TRawTlsServer server(test::fLocalhostIdentity(), [&](TRawConnection& raw) {
        // The first connection gets the answer under test, each later one the whole file with a
        // new validator, so a download that discards the first answer can still succeed.
        raw.pSend(connections++ == 0
                      ? c.firstAnswer
                      : "HTTP/1.1 200 OK\r\nETag: \"v2\"\r\nContent-Length: 10\r\n\r\n" + kWhole);
    });
    const std::string url = server.fUrl("/rob/qel_akt.zip");
    dir.write("qel_akt.zip.part", "abcde");
    // Five of the ten bytes are kept, so the first one missing has the number 5 and the request
    // has to ask for bytes=5-.
    dir.write("qel_akt.zip.part.resume", url + "\n\"v1\"\n10\n");
    TSynapseDownHttp down({dir.write("ca.pem", test::fSharedAuthority().fCertificatePem()), ""}, {}, part);
    TRecordingProgress progress;
    std::string EcText, EcHint;

    EXPECT_TRUE(down.fSynapseDownHttpProgress2(url, dest, &progress, EcText, EcHint)) << EcHint;

    EXPECT_EQ(test::fReadFile(dest), kWhole);
    const std::vector<std::string> requests = server.fRequests();
    ASSERT_EQ(requests.size(), c.oneRequest ? 1u : 2u);
    // The line end in front is needed: Range: alone would also be found inside If-Range:. The
    // check of the second request uses that the other way round and rules out both headers at
    // once.
    EXPECT_NE(requests[0].find("\r\nRange: bytes=5-\r\n"), std::string::npos) << requests[0];
    EXPECT_NE(requests[0].find("\r\nIf-Range: \"v1\"\r\n"), std::string::npos) << requests[0];
    if (!c.oneRequest) {
        EXPECT_EQ(requests[1].find("Range:"), std::string::npos) << "asked again from the start";
    }
    EXPECT_FALSE(fs::exists(part));
    EXPECT_FALSE(fs::exists(part + ".resume"));
    // The gauge shows the whole file: the kept bytes count as arrived.
    ASSERT_FALSE(progress.calls.empty());
    // The kept 5 and the 5 still to come make 10, even where the answer's own Content-Length is 5.
    // The count may pass 10 because of the header bytes.
    EXPECT_EQ(progress.calls.back().maximum, 10);
    EXPECT_GE(progress.calls.back().current, 10);
}

// A 206 is appended only if its Content-Range runs from the first missing byte to the end of a
// file of the recorded size. With 4-9/10 the result would be abcdeefghij, with 5-7/10 it would
// lack ij, and a total of 11 belongs to another file. Without the header nothing tells where the
// bytes belong, even though fghij would fit. A 200 needs no second request: its body replaces the
// kept part.
INSTANTIATE_TEST_SUITE_P(
    Answers, KeptPartCase,
    ::testing::Values(
        TKeptCase{
            "TheRest",
            "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 5-9/10\r\nContent-Length: 5\r\n\r\nfghij",
            true},
        TKeptCase{"WholeFileInstead", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n" + kWhole, true},
        TKeptCase{
            "RangeStartsElsewhere",
            "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 4-9/10\r\nContent-Length: 6\r\n\r\nefghij",
            false},
        TKeptCase{
            "AnotherTotal",
            "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 5-10/11\r\nContent-Length: 6\r\n\r\nfghijk",
            false},
        TKeptCase{
            "RangeEndsEarly",
            "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 5-7/10\r\nContent-Length: 3\r\n\r\nfgh",
            false},
        TKeptCase{"NoContentRange", "HTTP/1.1 206 Partial Content\r\nContent-Length: 5\r\n\r\nfghij", false},
        TKeptCase{
            "RangeNotSatisfiable",
            "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */10\r\nContent-Length: 0\r\n\r\n",
            false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(DownloadTest, WithoutAValidatorNothingIsKept) {
    const std::string part = (dir.path() / "qel_akt.zip.part").string();
    // Two answers that break off after 5 bytes, each lacking one thing the record needs: the first
    // has a size but no ETag, the second an ETag but, being chunked, no size.
    for (const std::string& head :
         {std::string("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n"),
          std::string("HTTP/1.1 200 OK\r\nETag: \"v1\"\r\nTransfer-Encoding: chunked\r\n")}) {
        const bool chunked = head.find("chunked") != std::string::npos;
        TRawTlsServer server(test::fLocalhostIdentity(), [&](TRawConnection& raw) {
            // The chunk itself is complete; what is missing is the closing chunk of size 0, which
            // is how a chunked body that broke off is recognised.
            raw.pSend(head + "\r\n" + (chunked ? "5\r\nabcde\r\n" : "abcde"));
        });
        TSynapseDownHttp down({dir.write("ca.pem", test::fSharedAuthority().fCertificatePem()), ""}, {},
                              part);
        std::string EcText, EcHint;
        EXPECT_FALSE(down.fSynapseDownHttpProgress2(server.fUrl("/a.zip"), dest, nullptr, EcText, EcHint));
        EXPECT_EQ(EcText, kCritical) << head;
        EXPECT_FALSE(fs::exists(part)) << head;
        EXPECT_FALSE(fs::exists(part + ".resume")) << head;
    }
}

struct TGaugeCase {
    std::int64_t current, maximum;
    int position, scaledMaximum;
};

TEST(GaugeScale, FitsEveryCountIntoTheGaugesRange) {
    // Both numbers have to fit an int, so they are halved together until the maximum does:
    // 6000000000 becomes 3000000000, still over 2147483647, then 1500000000, and a count of
    // 3000000000 becomes 750000000, half as before. The position is kept between 0 and the
    // maximum, and a maximum of 0 or below becomes 1 with the position at 0.
    const std::vector<TGaugeCase> cases{
        {0, 100, 0, 100},
        {50, 100, 50, 100},
        {130, 100, 100, 100}, // header bytes past the size
        {-5, 100, 0, 100},
        {5, -7, 0, 1},
        {0, 0, 0, 1},   // an empty answer: 0 %, never a range of 0 .. 0
        {300, 0, 0, 1}, // its header bytes do not fill the gauge
        {2147483647, 2147483647, 2147483647, 2147483647},
        {3000000000LL, 6000000000LL, 750000000, 1500000000}, // a 6 GB package, halved twice
        {6000000000LL, 6000000000LL, 1500000000, 1500000000},
    };
    for (const TGaugeCase& c : cases) {
        const TGaugeScaled scaled = fGaugeScaled(c.current, c.maximum);
        EXPECT_EQ(scaled.position, c.position) << c.current << " of " << c.maximum;
        EXPECT_EQ(scaled.maximum, c.scaledMaximum) << c.current << " of " << c.maximum;
    }
}

} // namespace
} // namespace qel
