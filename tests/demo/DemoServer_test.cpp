// The demo server, spoken to with the program's own client: its notes pages give the program's
// section walk the versions an update brings, its packages install the newer executable, and its
// report endpoint keeps what the program sends, byte for byte, when the access key is right.
#include "DemoAgendas.h"
#include "DemoReport.h"
#include "DemoServer.h"
#include "analysis/PeVersion.h"
#include "install/HtmlDecode.h"
#include "install/NotesDocument.h"
#include "install/NotesSections.h"
#include "install/PackageSignature.h"
#include "install/ReportBody.h"
#include "install/ReportSend.h"
#include "install/SetupSearch.h"
#include "install/ZipExtract.h"
#include "platform/HttpRange.h"
#include "platform/HttpsClient.h"
#include "platform/SpawnStarter.h"
#include "support/RecordingMessages.h"
#include "support/SetupRunAndWait.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qel {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so each one starts its own server with no reports
// stored and an empty temporary folder. That is why the report tests may compare the whole of
// fReports().
class DemoServerTest : public ::testing::Test {
  protected:
    // The path is appended to the web base as it stands, so it is given without a leading slash.
    // With an empty dest the callers read the page from response.body; the package test names a
    // file and then works on that file.
    THttpsResponse fGet(const std::string& path, const std::string& dest = {}) {
        THttpsClient client(THttpsTrust{caFile, {}});
        THttpsRequest request;
        request.url = server.fWebBase() + path;
        request.dest = dest;
        return client.fSend(request);
    }
    // Only the access key varies between the tests; the scramble key stays the demo one, so a
    // refusal can come from the access key alone.
    TWebSettings fSettings(const std::string& odoKey) const {
        return {server.fWebBase(), caFile, odoKey, demo::kDemoScrambleKey};
    }

    // The order of these members matters, as they are initialised from top to bottom: the
    // authority must exist before it issues the server's certificate, and dir before ca.pem is
    // written into it.
    test::TTestAuthority authority{"Demo Test Authority"};
    demo::TDemoServer server{authority.fServerCertificate({"127.0.0.1"})};
    test::TTempDir dir;
    std::string caFile = dir.write("ca.pem", authority.fCertificatePem());
};

// Returns what follows the 14 characters of "Content-Type: ", so "Content-Type: text/html" gives
// "text/html". The first matching line wins, the comparison is case-sensitive, and without such a
// line the result is empty.
std::string fContentType(const THttpsResponse& response) {
    for (const std::string& line : response.headerLines)
        if (line.rfind("Content-Type: ", 0) == 0) return line.substr(14);
    return {};
}

struct TNotesCase {
    const char* name;
    TNotesValues values;               // webBase is set by the test
    bool olderPage;                    // whether the walk goes on to the older page
    std::vector<std::string> versions; // dotted, of the sections taken, in order
};

// GoogleTest finds this by the row's type, so it must stay in the same namespace. A failure then
// names the case instead of dumping the bytes of the struct.
void PrintTo(const TNotesCase& row, std::ostream* os) {
    *os << row.name;
}

class DemoNotesTest : public DemoServerTest, public ::testing::WithParamInterface<TNotesCase> {};

TEST_P(DemoNotesTest, SectionWalkTakesTheVersionsTheUpdateBrings) {
    TNotesValues values = GetParam().values;
    values.webBase = server.fWebBase();
    // Both pages add to this one buffer, so in the end it holds the taken sections in the order of
    // the walk, current page first.
    std::vector<std::string> buffer;
    // An ASSERT returns from the enclosing function only, here the lambda, which must therefore
    // return void. After such a failure the test goes on to the size check below.
    const auto walk = [&](const std::string& page, int page01) {
        const THttpsResponse response = fGet(page);
        ASSERT_TRUE(response.complete) << response.error;
        ASSERT_EQ(response.status, 200);
        // The charset comes from the response header and is handed to the parser together with the
        // raw bytes of the body.
        const TNotesDocument document =
            TNotesDocument::fParse(response.body, fCharsetInContentType(fContentType(response)));
        // The walk has a name because fNextAfterCurrentPage reads its state afterwards; the walk
        // over the older page needs no such follow-up and is a temporary.
        TSectionWalk sections(values, page01, buffer);
        sections.pDocumentWalk(document);
        // The decision is made from the values, the finished walk and the number of sections taken
        // so far, so it must come after pDocumentWalk.
        if (page01 == 0 && fNextAfterCurrentPage(values, sections, buffer.size()) == TNotesNext::OlderPage) {
            EXPECT_TRUE(GetParam().olderPage);
            const THttpsResponse older = fGet(values.xWeo);
            ASSERT_TRUE(older.complete) << older.error;
            TSectionWalk(values, 1, buffer)
                .pDocumentWalk(
                    TNotesDocument::fParse(older.body, fCharsetInContentType(fContentType(older))));
        } else if (page01 == 0) {
            // Without this branch a row that expects the older page would not notice here that the
            // walk had stopped at the current one.
            EXPECT_FALSE(GetParam().olderPage);
        }
    };
    walk(values.xWeb, 0);
    // Must be an ASSERT: the loop indexes versions by the buffer's size and would read past its
    // end if more sections were taken than expected.
    ASSERT_EQ(buffer.size(), GetParam().versions.size());
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        EXPECT_NE(buffer[i].find("verzia " + GetParam().versions[i] + " "), std::string::npos) << buffer[i];
        // Anchor links lead to the maker's page, which the server also answers.
        EXPECT_EQ(buffer[i].find("href=\"#"), std::string::npos) << buffer[i];
    }
}

// Fills TNotesValues by position, so the order here must follow its members. The two members
// between ver and exc stay empty in these cases.
TNotesValues fValues(const char* nam, const char* web, const char* weo, const char* ide, const char* ver,
                     const char* exc, const char* pIde, const char* pVer) {
    return {"", nam, web, weo, ide, ver, "", "", exc, pIde, pVer};
}

// The first row goes from 14015 to 14016 and expects just the section 14.0.1.6. In the last row
// both versions are 14022: a reinstall still takes the section of that version, and with no older
// page named the walk ends on the current one. The lambda's names may hold only letters, digits
// and underscores and must differ within the suite.
INSTANTIATE_TEST_SUITE_P(
    Agendas, DemoNotesTest,
    ::testing::Values(TNotesCase{"ShortIdsOnTheOlderPage",
                                 fValues("Ročná závierka", "verzie/rob.html", "verzie/rob-starsie.html", "14",
                                         "14016", "20", "14", "14015"),
                                 true,
                                 {"14.0.1.6"}},
                      TNotesCase{"LongIdsOfTheOlderProgram",
                                 fValues("Daň z pridanej hodnoty (do roku 2025)", "verzie/dph.html",
                                         "verzie/dph-starsie.html", "DPH10", "13209", "20", "DPH10", "13207"),
                                 true,
                                 {"13.2.0.9"}},
                      TNotesCase{"ReinstallOnTheCurrentPage",
                                 fValues("Mzdy a personalistika", "verzie/mzd.html", "", "14", "14022", "30",
                                         "14", "14022"),
                                 false,
                                 {"14.0.2.2"}}),
    [](const ::testing::TestParamInfo<TNotesCase>& param) { return std::string(param.param.name); });

// Besides the download path, age and ver are what fSetupFind gets to pick the setup program from
// the unpacked files. The last three members describe the result on disk.
struct TPackageCase {
    const char* name;
    const char* package; // below the web base
    const char* age;
    const char* ver;
    const char* installed; // the executable the setup writes, below drive_c
    const char* version;   // its dotted version and date afterwards
    const char* datum;
};

void PrintTo(const TPackageCase& row, std::ostream* os) {
    *os << row.name;
}

class DemoPackageTest : public DemoServerTest, public ::testing::WithParamInterface<TPackageCase> {};

// The installation's steps without the window: download into the work folder, unpack, find and
// run the setup program; the package is signed by the server's key.
TEST_P(DemoPackageTest, SetupInstallsTheNewerExecutable) {
    const TPackageCase& row = GetParam();
    // The test names no target folder to the setup, it only starts it from inside this tree. The
    // work folder must therefore lie below the same drive_c where the installed executable is
    // looked for at the end.
    const fs::path driveC = dir.path() / "suite/drive_c";
    const fs::path work = driveC / "QEL/UPD/TEMP/TEMP-QEL";
    // Made before the download, which writes the package straight into this folder.
    fs::create_directories(work);
    const std::string package = (work / "qel_akt.zip").string();
    const THttpsResponse response = fGet(row.package, package);
    ASSERT_TRUE(response.complete) << response.error;
    ASSERT_EQ(response.status, 200);
    // The server gives its key as text; the conversion yields no value if that text can't be read,
    // so it is checked before being dereferenced.
    const auto sigKey = fSigKeyBytes(server.fSigKey());
    ASSERT_TRUE(sigKey) << server.fSigKey();
    // The check takes the package's URL as well as the downloaded file. It comes before unpacking,
    // so a package that fails it is neither extracted nor run.
    const TSignatureCheck check = TPackageSignature(*sigKey, THttpsTrust{caFile, {}}, {})
                                      .fCheck(server.fWebBase() + row.package, package);
    ASSERT_TRUE(check.valid) << check.text << ' ' << check.hint;

    const TZipExtractResult unpacked = fZipExtractAll(package, work.string());
    ASSERT_TRUE(unpacked.ok) << unpacked.error;
    // The rows differ in where the setup lies, at the top or in a folder of the agenda, and the
    // same call must find both. An empty path means nothing was found.
    const std::string setup = fSetupFind(work.string(), row.age, row.ver);
    ASSERT_FALSE(setup.empty());
    TSpawnStarter starter;
    test::TRecordingMessages messages;
    // The recorder stands in for the message window: an empty list afterwards shows that the run
    // had nothing to tell the user.
    EXPECT_EQ(test::fRunAndWait(starter, messages, setup, ""), kRunEnded);
    EXPECT_TRUE(messages.texts().empty());

    std::string version, datum;
    // Reads version and date from the executable itself, so it proves that the setup wrote the
    // file, not only that it ended. Zero means success.
    EXPECT_EQ(fFileVersionInfo((driveC / row.installed).string(), version, datum), 0);
    EXPECT_EQ(version, row.version);
    EXPECT_EQ(datum, row.datum);
}

INSTANTIATE_TEST_SUITE_P(
    Packages, DemoPackageTest,
    ::testing::Values(TPackageCase{"SetupAtTheTop", "upd/rob/upd_14_14016.zip", "Rob", "14016",
                                   "QEL/ROB/QelRob.exe", "14.0.1.6", "15.09.2026"},
                      TPackageCase{"SetupInTheAgendaFolder", "upd/dph/upd_DPH10_13209.zip", "Dph", "13209",
                                   "QEL/DPH/QelDph.exe", "13.2.0.9", "12.01.2026"}),
    [](const ::testing::TestParamInfo<TPackageCase>& param) { return std::string(param.param.name); });

// A download cut off continues: the rest of the same package by its tag, the whole of another.
TEST_F(DemoServerTest, PackagesAreServedByRangesOfTheirOwnTag) {
    // The complete package, kept in memory, is the reference for both requests below.
    const THttpsResponse whole = fGet("upd/rob/upd_14_14016.zip");
    ASSERT_TRUE(whole.complete) << whole.error;
    const std::string etag = fResponseValidator(whole.headerLines);
    ASSERT_FALSE(etag.empty());
    THttpsClient client(THttpsTrust{caFile, {}});
    // The first pass sends the package's own tag, the second a well-formed tag that doesn't match.
    // Both elements must be std::string for the list's type to be deduced.
    for (const std::string& ifRange : {etag, std::string("\"another\"")}) {
        THttpsRequest request;
        request.url = server.fWebBase() + "upd/rob/upd_14_14016.zip";
        // Offsets count from zero, so this asks for everything after the first 100 bytes, on
        // condition that the tag still matches.
        request.headers = fRangeRequestHeaders(100, ifRange);
        const THttpsResponse rest = client.fSend(request);
        ASSERT_TRUE(rest.complete) << rest.error;
        if (ifRange == etag) {
            EXPECT_EQ(rest.status, 206);
            EXPECT_EQ(rest.body, whole.body.substr(100));
            const auto range = fContentRange(rest.headerLines);
            ASSERT_TRUE(range);
            EXPECT_EQ(range->first, 100);
            // The total is the size of the whole package, not of the part sent: for 1000 bytes the
            // body would hold 900 and the header would still say 1000.
            EXPECT_EQ(range->total, static_cast<std::int64_t>(whole.body.size()));
        } else {
            // With a tag that doesn't match, the range is ignored and status 200 tells the client
            // to start afresh; appending this body to an old part would mix two packages.
            EXPECT_EQ(rest.status, 200);
            EXPECT_EQ(rest.body, whole.body);
        }
    }
}

// Shared by the report tests. The order of the assignments has no bearing on the body, whose field
// order is set by fReportBody.
TReportInputs fReport() {
    TReportInputs in;
    in.xInfOdo = true;
    in.xAge = "Rob";
    in.xIde = "14";
    in.xVer = "14016";
    in.xDat = "2026-09-15";
    in.xExc = "20";
    in.Nav = "i";
    in.OrgIde = demo::kDemoIco;
    in.OrgNam = demo::kDemoObc;
    in.Com = "UCTAREN-2";
    in.Win = "Debian GNU/Linux 12 (bookworm) 6.1.0-28-amd64";
    in.Res = "1920x1080";
    in.Cpu = "AMD Ryzen 5 3600 6-Core Processor (12)";
    in.Ram = "16264";
    in.Raf = "8192-2666-DDR4-Samsung";
    return in;
}

TEST_F(DemoServerTest, ReportWithTheRightKeyIsAcceptedAndKeptRaw) {
    const TReportInputs in = fReport();
    // Built from the same inputs and keys as the report sent below. The comparison of bytes relies
    // on fReportBody giving the same result both times.
    const std::string sent = fReportBody(in, demo::kDemoOdoKey, demo::kDemoScrambleKey);
    // Guards the test's own data: if changed inputs or keys no longer gave a "+", the test would
    // stop here rather than pass without covering that case.
    ASSERT_NE(sent.find('+'), std::string::npos)
        << "the case needs a \"+\" that a form parser would turn into a blank";

    const std::string result = fOdoslanie(in, fSettings(demo::kDemoOdoKey));
    EXPECT_TRUE(result.ends_with(" OK")) << result;
    // Comparing with a list of one also proves that the report was stored exactly once.
    ASSERT_EQ(server.fReports(), std::vector<std::string>{sent});

    const auto fields = demo::fReportFields(server.fReports().front());
    ASSERT_TRUE(fields);
    std::vector<std::string> shown;
    // Scrambled values are turned back and the others taken as they are. A value that can't be
    // turned back becomes "?", so it shows up at its place in the comparison.
    for (const demo::TReportField& field : *fields)
        shown.push_back(demo::fIsScrambled(field.key)
                            ? demo::fDescramble(field.value, demo::kDemoScrambleKey).value_or("?")
                            : field.value);
    // The values stand in the order of the body, not of TReportInputs. "I" is written out because
    // no input holds that text.
    EXPECT_EQ(shown, (std::vector<std::string>{demo::kDemoOdoKey, in.OrgIde, in.OrgNam, in.Com, in.xAge,
                                               in.xIde, in.xVer, in.xDat, "I", in.Nav, in.Win, in.Res, in.Cpu,
                                               in.Ram, in.Raf}));
}

TEST_F(DemoServerTest, ReportWithAnotherKeyIsRefused) {
    const std::string result = fOdoslanie(fReport(), fSettings("DMO_2026-12-14"));
    EXPECT_TRUE(result.ends_with(" Nesprávny prístupový kľúč")) << result;
    // The refusal must also leave nothing behind, so the answer's text alone is not enough.
    EXPECT_TRUE(server.fReports().empty());
}

// Values are not encoded, so a value may hold "&" or "=": only the next field's name ends it.
TEST(DemoReportTest, ValuesEndOnlyAtTheNextFieldsName) {
    TReportInputs in = fReport();
    // A split at each "&" would end this value after "i5 " and take " co" for a field name.
    in.Cpu = "Intel(R) Core(TM) i5 & co=1";
    const auto fields = demo::fReportFields(fReportBody(in, demo::kDemoOdoKey, demo::kDemoScrambleKey));
    ASSERT_TRUE(fields);
    // Positions count from zero in the order of the body: the access key is 0, Cpu 12 and Raf 14.
    // at() throws if fields are missing instead of reading past the end.
    EXPECT_EQ(fields->at(12).value, in.Cpu);
    EXPECT_EQ(fields->at(14).value, in.Raf) << "the body's closing CR LF is not part of the last value";
    EXPECT_FALSE(demo::fReportFields("key=A&Obc=B&Ico=C")) << "fields out of order";
}

} // namespace
} // namespace qel
