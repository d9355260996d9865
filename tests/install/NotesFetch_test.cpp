// Fetching the notes pages and their images from a server made for the test run, and the codes a
// clicked link leaves in the event trail.
#include "install/NotesFetch.h"
#include "install/NotesLink.h"
#include "platform/HttpsClient.h"
#include "support/HttpsTestServer.h"
#include "support/RawTlsServer.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <ostream>
#include <string>

namespace qel {
namespace {

class NotesFetchTest : public ::testing::Test {
  protected:
    NotesFetchTest()
        : server(test::fSharedAuthority().fServerCertificate({"localhost"})),
          client(THttpsTrust{dir.write("ca.pem", test::fSharedAuthority().fCertificatePem()), {}}) {}

    // Members are initialised in the order of declaration. dir must stay before client, whose
    // initialiser writes ca.pem into it.
    test::TTempDir dir;
    test::THttpsTestServer server;
    THttpsClient client;
};

// The page is in windows-1250 bytes, for example \xE8 for č and \x96 for the dash. The literal is
// split after \xE8 and \xFA because a hex escape swallows all hex digits that follow, and the next
// letters, e and b, are hex digits.
const char* const kPage1250 = "<html><body><div id=\"v14015\" class=\"section mcb-section mcb-section\">"
                              "Oprava tla\xE8"
                              "e \x96 \xBE\xFA"
                              "biv\xE1</div></body></html>";

TEST_F(NotesFetchTest, ReadsThePageInTheCharsetOfTheResponseAfterARedirect) {
    server.pRedirect("/base/rob/akt", 302, "/base/rob/akt2/");
    // The charset is given in the header of the redirect's target and nowhere in the page, so the
    // right text below proves that the final response's header was used.
    server.pServe("/base/rob/akt2/", 200, kPage1250, {{"content-type", "text/html; charset=windows-1250"}});
    const TNotesFetched fetched = fNotesFetch(client, server.fUrl("/base/rob/akt"));
    ASSERT_TRUE(fetched.loaded);
    EXPECT_EQ(fetched.document.fEncoding(), "windows-1250");
    ASSERT_EQ(fetched.document.fLength(), 1u);
    EXPECT_EQ(fetched.document.fId(0), "v14015");
    EXPECT_EQ(fetched.document.fInnerHtml(0), "Oprava tlače – ľúbivá");
}

TEST_F(NotesFetchTest, AnAnswerOutside2xxOrNoAnswerIsAPageThatDidNotLoad) {
    // The body is a perfectly good page, so the status alone must keep it from counting as loaded.
    server.pServe("/missing", 404, kPage1250);
    server.pServe("/moved", 304, "");
    // Announces 4000 bytes but breaks off after a few, so a status of success is not enough
    // either.
    server.pServeCutOff("/cut", 4000, "<html><body><div id=\"v1");
    for (const char* path : {"/missing", "/moved", "/cut"}) {
        const TNotesFetched fetched = fNotesFetch(client, server.fUrl(path));
        EXPECT_FALSE(fetched.loaded) << path;
        EXPECT_EQ(fetched.document.fLength(), 0u) << path;
    }
    // Opening a listener yields a port that was free a moment ago; closing it at once makes a
    // connection to that port fail.
    int port = 0;
    ::close(test::fListenLocal(port)); // nobody listens there any more
    EXPECT_FALSE(fNotesFetch(client, "https://localhost:" + std::to_string(port) + "/rob/akt").loaded);
}

// 200,000 unclosed divs would keep the parser busy for minutes.
TEST_F(NotesFetchTest, APageNestedTooDeepIsAPageThatDidNotLoad) {
    std::string page = "<html><body>";
    for (int i = 0; i < 200000; ++i)
        page += "<div>";
    server.pServe("/rob/akt", 200, page);
    const TNotesFetched fetched = fNotesFetch(client, server.fUrl("/rob/akt"));
    EXPECT_FALSE(fetched.loaded);
    // Tells this failure from the others: the answer arrived in full, but the document declined to
    // parse it.
    EXPECT_TRUE(fetched.document.fRefused());
    EXPECT_EQ(fetched.document.fLength(), 0u);
}

TEST_F(NotesFetchTest, AnUnusableCaFileIsAPageThatDidNotLoad) {
    server.pServe("/rob/akt", 200, kPage1250);
    // The client is built without complaint in this test; the unusable file shows as a page that
    // did not load.
    THttpsClient broken(THttpsTrust{dir.write("ca.pem", "no certificate here"), {}});
    EXPECT_FALSE(fNotesFetch(broken, server.fUrl("/rob/akt")).loaded);
}

TEST_F(NotesFetchTest, ImagesThatArriveAreKeptEachFetchedOnce) {
    server.pServe("/img/a.png", 200, "PNG-A");
    server.pServe("/img/gone.png", 404, "not here");
    const std::map<std::string, std::string> images = fImagesFetch(
        client, {server.fUrl("/img/a.png"), server.fUrl("/img/gone.png"), server.fUrl("/img/a.png")});
    EXPECT_EQ(images, (std::map<std::string, std::string>{{server.fUrl("/img/a.png"), "PNG-A"}}));
    // Three addresses, two requests: a.png is asked for once although listed twice, and gone.png
    // once, its 404 leaving no entry in the map.
    EXPECT_EQ(server.fRequests().size(), 2u);
}

struct TLinkCase {
    const char* url;
    const char* code;
};

void PrintTo(const TLinkCase& c, std::ostream* os) {
    *os << c.url;
}

class LinkTrailCode : public ::testing::TestWithParam<TLinkCase> {};

TEST_P(LinkTrailCode, NamesTheKindOfFileALinkLeadsTo) {
    EXPECT_EQ(fLinkTrailCode(GetParam().url), GetParam().code);
}

// Upper and lower case count the same, so NAVOD.PDF gives p. The ending must match whole:
// navod.pdf?v=2 gives no code because the query follows the extension.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkTrailCode,
    ::testing::Values(TLinkCase{"https://www.qel.sk/files/navod.pdf", "p"},
                      TLinkCase{"https://www.qel.sk/files/NAVOD.PDF", "p"},
                      TLinkCase{"https://q.sk/a.Txt", "t"}, TLinkCase{"https://q.sk/balik.ZIP", "z"},
                      TLinkCase{"https://q.sk/rob/akt/#v14013", ""},
                      TLinkCase{"https://q.sk/navod.pdf?v=2", ""}, TLinkCase{"mailto:info@qel.sk", ""},
                      // A dot before a backslash or a colon names no extension.
                      TLinkCase{"C:\\QEL.pdf\\navod", ""}, TLinkCase{"https://q.sk/a.pdf:8", ""},
                      TLinkCase{"navod", ""}, TLinkCase{".pdf", "p"}));

} // namespace
} // namespace qel
