/*
 * Runs fCatalogueImport on a dat_web.xml placed in a temporary folder and checks what comes out:
 * the result, the SrvInfOdo flag, the messages and the three table files. Most tests go through
 * fImport and then read the files back with fRows, which parses them with libxml2 directly. Tests
 * that must tell an untouched file from one written without rows first plant a marker text with
 * pOldFilesWrite, and fRowCountOrOld reports it as -1. Two kinds of failure are kept apart: a
 * section that is not there still lets the files be written, while a catalogue that cannot be read
 * leaves them as they were.
 */
#include "catalogue/CatalogueImport.h"

#include "common/Text.h"
#include "support/CatalogueGenerator.h"
#include "support/RecordingMessages.h"
#include "support/TableFiles.h"
#include "support/TempDir.h"
#include "support/XmlAllocationFailure.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qel {
namespace {

using TRow = std::vector<std::pair<std::string, std::string>>;

// Opening shared by read and save errors; the detail follows it directly. Line breaks in messages
// are '\r', and the outcome test refuses any '\n'.
const std::string kXmlError = "POZOR ! Chyba pri spracovaní súboru XML!\r\r";
// Left open on purpose: a case appends the element name and the bracket, as in kMissing +
// "DATIDE)".
const std::string kMissing = "POZOR ! Súbor xml nesúhlasí s očakávanou deklaráciou!\r(chýba node ";
// The order matters: TOutcomeCase::rows is matched to it by index, and the save test shows the
// import writing the files in this order too.
const char* const kTableFiles[] = {"dat_upd.xml", "dat_ide.xml", "dat_age.xml"};
// Not XML, so it cannot be mistaken for anything the import writes, not even for a table without
// rows.
const std::string kOldFile = "left from the previous refresh";

const std::string kUpdRec = "<REC><Age>Rob</Age><Ide>R14</Ide><Ver>14015</Ver><Dat>2026-10-01</Dat>"
                            "<Fil>rob_14015.zip</Fil><Rei>R14</Rei><Rev>14010</Rev></REC>";
const std::string kIdeRec =
    "<REC><Age>Rob</Age><Ide>R14</Ide><Nam>Robota</Nam><Exe>QEL\\ROB\\rob.exe</Exe></REC>";
const std::string kAgeRec =
    "<REC><Age>Rob</Age><Por>A</Por><Web>ver/rob.html</Web><Weo/><Zip>upd/rob/</Zip></REC>";
// One section with one record each, so a row count of 1 in a test means that the section was read
// and written.
const std::string kUpd = "<DATUPD>" + kUpdRec + "</DATUPD>";
const std::string kIde = "<DATIDE>" + kIdeRec + "</DATIDE>";
const std::string kAge = "<DATAGE>" + kAgeRec + "</DATAGE>";

std::string fCatalogue(const std::string& inner, const std::string& root = "QEL") {
    return "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<" + root + ">" + inner + "</" + root + ">";
}

struct TRun {
    bool result = false;
    bool srvInfOdo = true; // the import must set it either way
    std::vector<std::string> messages;
};

// Writes the catalogue and runs the import without clearing the folder, so a test can plant files
// beforehand or import twice into the same place. The message kinds are checked here because TRun
// carries the texts alone.
TRun fImport(const test::TTempDir& dir, const std::string& catalogue) {
    dir.write("dat_web.xml", catalogue);
    test::TRecordingMessages messages;
    TRun run;
    run.result = fCatalogueImport(dir.folder(), run.srvInfOdo, messages);
    run.messages = messages.texts();
    for (const auto& m : messages.messages)
        EXPECT_EQ(m.kind, TMsgKind::Error);
    return run;
}

// The rows of a written table file, each with its attributes in file order.
std::vector<TRow> fRows(const test::TTempDir& dir, const std::string& file) {
    const std::string bytes = dir.read(file);
    xmlDoc* doc =
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
    // The function returns a value, so ASSERT macros cannot be used in it; ADD_FAILURE marks the
    // test as failed and the caller goes on with no rows.
    if (!doc) {
        ADD_FAILURE() << file << " is not well-formed: " << bytes;
        return {};
    }
    std::vector<TRow> rows;
    const xmlNode* root = xmlDocGetRootElement(doc);
    for (const xmlNode* part = root->children; part; part = part->next) {
        // Other children of the document element are passed over. Inside ROWDATA each child node
        // counts as a row, so even white space between two rows would raise the count.
        if (xmlStrcmp(part->name, BAD_CAST "ROWDATA") != 0) continue;
        for (const xmlNode* row = part->children; row; row = row->next) {
            TRow values;
            for (const xmlAttr* a = row->properties; a; a = a->next) {
                // The call returns a new string that has to be released with xmlFree, or null when
                // the attribute has no content, which becomes "" here. The value is copied into
                // the row before it is released.
                xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
                values.emplace_back(reinterpret_cast<const char*>(a->name),
                                    v ? reinterpret_cast<char*>(v) : "");
                xmlFree(v);
            }
            rows.push_back(values);
        }
    }
    // Names and values have been copied into std::string by now, so the rows outlive the tree.
    xmlFreeDoc(doc);
    return rows;
}

// Has to run before the import; otherwise fRowCountOrOld has no marker to recognise.
void pOldFilesWrite(const test::TTempDir& dir) {
    for (const char* file : kTableFiles)
        dir.write(file, kOldFile);
}

// -1: the file still holds what the previous refresh left; otherwise its number of rows.
int fRowCountOrOld(const test::TTempDir& dir, const std::string& file) {
    // Compared before parsing, since the marker is no XML and fRows would fail the test on it.
    if (dir.read(file) == kOldFile) return -1;
    return static_cast<int>(fRows(dir, file).size());
}

// A catalogue that is not there is no error: the import returns false without a message. One that
// exists but cannot be read does give a message, see UnreadableCatalogueLeavesTheTableFiles. The
// flag starts as true to prove that the import resets it.
TEST(CatalogueImport, MissingCatalogueIsSilentAndWritesNothing) {
    test::TTempDir dir;
    test::TRecordingMessages messages;
    bool srvInfOdo = true;
    EXPECT_FALSE(fCatalogueImport(dir.folder(), srvInfOdo, messages));
    EXPECT_FALSE(srvInfOdo);
    EXPECT_TRUE(messages.messages.empty());
    for (const char* file : kTableFiles)
        EXPECT_FALSE(dir.exists(file)) << file;
}

struct TOutcomeCase {
    // Becomes the last part of the test name, so it may hold only letters, digits and underscores
    // and must be unique in the list.
    const char* name;
    std::string catalogue;
    bool result;
    std::vector<std::string> messages; // exact texts; with xmlError, all but the last
    std::string xmlError;              // fragment the closing XML error message must hold, or empty
    std::array<int, 3> rows;           // per table file, -1 when left as before
};

void PrintTo(const TOutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

// Three outcomes occur in the cases. A complete catalogue gives true and no message. A missing
// section gives false, one message per section and a table without rows for it, while the other
// files are filled. A read error gives false, a closing XML error and -1 for all three files.
class CatalogueImportOutcome : public testing::TestWithParam<TOutcomeCase> {};

TEST_P(CatalogueImportOutcome, MessagesResultAndFiles) {
    const TOutcomeCase& c = GetParam();
    test::TTempDir dir;
    pOldFilesWrite(dir);
    const TRun run = fImport(dir, c.catalogue);
    EXPECT_EQ(run.result, c.result);
    std::vector<std::string> expected = c.messages;
    if (!c.xmlError.empty()) {
        // An assertion that stops the test, because back() on an empty list is undefined.
        ASSERT_EQ(run.messages.size(), expected.size() + 1) << testing::PrintToString(run.messages);
        // Only part of the parser's wording is fixed by a case, so the last message is checked by
        // its opening, by the fragment and for the absence of '\n'. It is then added to the
        // expected list, and the comparison below still covers the number, order and exact text of
        // the messages before it.
        const std::string& last = run.messages.back();
        EXPECT_EQ(last.rfind(kXmlError, 0), 0u) << last;
        EXPECT_NE(last.find(c.xmlError), std::string::npos) << last;
        EXPECT_EQ(last.find('\n'), std::string::npos) << last;
        expected.push_back(last);
    }
    EXPECT_EQ(run.messages, expected);
    // A count of 0 means that the file was rewritten without rows, which differs from -1, where
    // the marker is still in place.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fRowCountOrOld(dir, kTableFiles[i]), c.rows[i]) << kTableFiles[i];
}

// The entity points to a file outside the catalogue. Its reference must not be replaced by that
// file's text: the field then holds something other than a single text and is refused by name.
const std::string kDoctypeEntity =
    "<?xml version=\"1.0\"?><!DOCTYPE QEL [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>";
// Each entity repeats the one before it ten times. Starting from ten characters, b stands for 100,
// c for 1000 and so on up to j, which would expand to a thousand million characters from less than
// a kilobyte of declarations. The name e is left out of the chain.
const std::string kBillionLaughs =
    "<?xml version=\"1.0\"?><!DOCTYPE QEL [<!ENTITY a \"aaaaaaaaaa\">"
    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
    "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY f \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
    "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">"
    "<!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\"><!ENTITY j \"&i;&i;&i;&i;&i;&i;&i;&i;&i;&i;\">]>";

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueImportOutcome,
    testing::Values(
        TOutcomeCase{"SectionsWithoutRecords",
                     fCatalogue("<DATUPD/><DATIDE></DATIDE><DATAGE>\r\n</DATAGE>"),
                     true,
                     {},
                     "",
                     {0, 0, 0}},
        TOutcomeCase{"OtherDocumentElement",
                     fCatalogue(kUpd + kIde + kAge, "QELX"),
                     false,
                     {kMissing + "QEL)"},
                     "",
                     {0, 0, 0}},
        TOutcomeCase{"DatideMissing", fCatalogue(kUpd + kAge), false, {kMissing + "DATIDE)"}, "", {1, 0, 1}},
        TOutcomeCase{"DatupdAndDatageMissing",
                     fCatalogue(kIde),
                     false,
                     {kMissing + "DATUPD)", kMissing + "DATAGE)"},
                     "",
                     {0, 1, 0}},
        TOutcomeCase{"SectionNamesMatchCase",
                     fCatalogue("<datupd>" + kUpdRec + "</datupd>" + kIde + kAge),
                     false,
                     {kMissing + "DATUPD)"},
                     "",
                     {0, 1, 1}},
        TOutcomeCase{"NotWellFormed",
                     fCatalogue(kUpd + "\r\n" + kIde + "\r\n<DATAGE><REC></DATAGE>"),
                     false,
                     {},
                     "Line 4, column 23: Opening and ending tag mismatch: REC line 4 and DATAGE",
                     {-1, -1, -1}},
        TOutcomeCase{"EmptyFile", "", false, {}, "Document is empty", {-1, -1, -1}},
        TOutcomeCase{"UndefinedEncoding",
                     "<?xml version=\"1.0\" encoding=\"no-such-code\"?><QEL/>",
                     false,
                     {},
                     "no-such-code",
                     {-1, -1, -1}},
        TOutcomeCase{"ByteOutsideCodePage1250",
                     fCatalogue(kUpd + "<DATIDE><REC><Nam>a\x98z</Nam></REC></DATIDE>" + kAge),
                     false,
                     {},
                     "Line 2, column",
                     {-1, -1, -1}},
        TOutcomeCase{"Utf8MarkWithCodePage1250Declaration",
                     "\xEF\xBB\xBF" +
                         fCatalogue(kUpd + "<DATIDE><REC><Nam>Účtovníctvo</Nam></REC></DATIDE>" + kAge),
                     false,
                     {},
                     "Line 1: the document starts with a UTF-8 byte-order mark but its declaration names "
                     "the encoding windows-1250",
                     {-1, -1, -1}},
        TOutcomeCase{"BrokenUtf8",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><QEL><DATUPD>\xC3z</DATUPD></QEL>",
                     false,
                     {},
                     "Line 1, column 52: Input is not proper UTF-8, indicate encoding !\rBytes: 0xC3",
                     {-1, -1, -1}},
        TOutcomeCase{"FieldWithChildElement",
                     fCatalogue(kUpd + kIde + "<DATAGE><REC><Web>a<b/></Web></REC></DATAGE>"),
                     false,
                     {},
                     "Line 2: the field Web of REC in DATAGE holds other content than a single text",
                     {-1, -1, -1}},
        TOutcomeCase{"FieldWithComment",
                     fCatalogue(kUpd + "<DATIDE><REC><Nam><!-- n --></Nam></REC></DATIDE>" + kAge),
                     false,
                     {},
                     "the field Nam of REC in DATIDE",
                     {-1, -1, -1}},
        TOutcomeCase{"FieldWithTextAndCdata",
                     fCatalogue("<DATUPD><REC><Ver>14<![CDATA[015]]></Ver></REC></DATUPD>" + kIde + kAge),
                     false,
                     {},
                     "the field Ver of REC in DATUPD",
                     {-1, -1, -1}},
        TOutcomeCase{"CommentAmongRecords",
                     fCatalogue(kUpd + kIde + "<DATAGE>" + kAgeRec + "\r\n<!-- removed -->\r\n" + kAgeRec +
                                "</DATAGE>"),
                     false,
                     {},
                     "Line 3: a comment stands among the records of DATAGE",
                     {-1, -1, -1}},
        TOutcomeCase{"TextAmongRecords",
                     fCatalogue("<DATUPD>" + kUpdRec + " x " + kUpdRec + "</DATUPD>" + kIde + kAge),
                     false,
                     {},
                     "text stands among the records of DATUPD",
                     {-1, -1, -1}},
        TOutcomeCase{"InstructionAmongRecords",
                     fCatalogue(kUpd + "<DATIDE>" + kIdeRec + "<?pi x?></DATIDE>" + kAge),
                     false,
                     {},
                     "a processing instruction stands among",
                     {-1, -1, -1}},
        TOutcomeCase{"CdataAmongRecords",
                     fCatalogue(kUpd + "<DATIDE>" + kIdeRec + "<![CDATA[ ]]></DATIDE>" + kAge),
                     false,
                     {},
                     "a CDATA section stands among",
                     {-1, -1, -1}},
        TOutcomeCase{"BrokenSrvInfOdo",
                     fCatalogue("<PARAMS><SrvInfOdo>1<x/></SrvInfOdo></PARAMS>" + kUpd + kIde + kAge),
                     false,
                     {},
                     "the field SrvInfOdo of PARAMS in QEL",
                     {-1, -1, -1}},
        TOutcomeCase{"MissingSectionThenBrokenField",
                     fCatalogue("<DATIDE><REC><Exe><x/></Exe></REC></DATIDE>" + kAge),
                     false,
                     {kMissing + "DATUPD)"},
                     "the field Exe of REC in DATIDE",
                     {-1, -1, -1}},
        TOutcomeCase{"ExternalEntityIsNeverLoaded",
                     kDoctypeEntity + "<QEL>" + kUpd + "<DATIDE><REC><Nam>&e;</Nam></REC></DATIDE>" + kAge +
                         "</QEL>",
                     false,
                     {},
                     "the field Nam of REC in DATIDE",
                     {-1, -1, -1}},
        TOutcomeCase{"EntityExpansionIsRefused",
                     kBillionLaughs + "<QEL>" + kUpd + "<DATIDE><REC><Nam>&j;</Nam></REC></DATIDE>" + kAge +
                         "</QEL>",
                     false,
                     {},
                     "Detected an entity reference loop",
                     {-1, -1, -1}}),
    [](const testing::TestParamInfo<TOutcomeCase>& param) { return std::string(param.param.name); });

// The text must be exactly "1": it is not trimmed, so " 1" does not count, but a CDATA section
// does. The first SrvInfOdo of the first PARAMS decides, and a later one cannot overrule it.
// PARAMS may stand after the sections, and its name is case-sensitive.
TEST(CatalogueImport, OnlyTheExactTextOneOfTheFirstSrvInfOdoAllowsReports) {
    const std::string sections = kUpd + kIde + kAge;
    const struct {
        std::string inner;
        bool allowed;
    } cases[] = {
        {"<PARAMS><SrvInfOdo>1</SrvInfOdo></PARAMS>" + sections, true},
        {"<PARAMS><SrvInfOdo><![CDATA[1]]></SrvInfOdo></PARAMS>" + sections, true},
        {sections + "<PARAMS><SrvInfOdo>1</SrvInfOdo></PARAMS>", true},
        {"<PARAMS><SrvInfOdo>0</SrvInfOdo></PARAMS>" + sections, false},
        {"<PARAMS><SrvInfOdo></SrvInfOdo></PARAMS>" + sections, false},
        {"<PARAMS><SrvInfOdo> 1</SrvInfOdo></PARAMS>" + sections, false},
        {"<PARAMS><Other>1</Other></PARAMS>" + sections, false},
        {sections, false},
        {"<PARAMS><SrvInfOdo>0</SrvInfOdo><SrvInfOdo>1</SrvInfOdo></PARAMS>" + sections, false},
        {"<PARAMS><SrvInfOdo>0</SrvInfOdo></PARAMS><PARAMS><SrvInfOdo>1</SrvInfOdo></PARAMS>" + sections,
         false},
        {"<params><SrvInfOdo>1</SrvInfOdo></params>" + sections, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inner.substr(0, 80));
        test::TTempDir dir;
        const TRun run = fImport(dir, fCatalogue(c.inner));
        // No value of the flag makes the import fail, nor does its absence. That differs from a
        // SrvInfOdo with a child element, which is a read error in the outcome cases.
        EXPECT_TRUE(run.result);
        // fImport starts the flag as true, so the cases expecting false also prove that the import
        // writes it.
        EXPECT_EQ(run.srvInfOdo, c.allowed);
    }
}

// The flag and the result are independent: without DATIDE the import returns false, yet the
// permission read from PARAMS stands.
TEST(CatalogueImport, ReportsStayAllowedWhenALaterSectionIsMissing) {
    test::TTempDir dir;
    const TRun run = fImport(dir, fCatalogue("<PARAMS><SrvInfOdo>1</SrvInfOdo></PARAMS>" + kUpd + kAge));
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(run.srvInfOdo);
}

// Trimming is a rule per field. Ver, Fil, Rei, Nam and Exe lose blanks at both ends; Age, Ide,
// Dat, Rev, Por, Web and Zip keep them. Weo is a case of its own: a value of blanks alone becomes
// empty, while any other keeps its blanks.
TEST(CatalogueImport, ValuesAreTrimmedOrKeptFieldByField) {
    // Long enough to show that the value is written whole and not cut to a column width.
    const std::string longFil(80, 'f');
    // Beyond blanks, the input tests where records begin. Everything in DATUPD before the first
    // REC is ignored: the element Y, the stray text and the comment. After it any element counts
    // as a record, so X gives the third row. Of its two Ver fields the first wins, and the unknown
    // field Extra is dropped.
    const std::string catalogue = fCatalogue(
        "\r\n\t<DATUPD>\r\n"
        "\t\t<Y><Age>ign</Age></Y> stray text <!-- before the first record -->\r\n"
        "\t\t<REC><Age> Ro</Age><Ide> R1</Ide><Ver> 14015 </Ver><Dat> 2026-10-01</Dat>"
        "<Fil>\trob 14015.zip </Fil><Rei> R1 </Rei><Rev> 14010</Rev></REC>\r\n"
        "\t\t<REC>\r\n\t\t\t<Age>Rob</Age>\r\n\t\t\t<Ide>R14</Ide><Ver>14010</Ver><Dat>2026-09-01</"
        "Dat><Fil>" +
        longFil +
        "</Fil><Extra>x</Extra></REC>\r\n"
        "\t\t<X><Age>Xy</Age><Ver>1</Ver><Ver>2</Ver></X>\r\n"
        "\t</DATUPD>\r\n"
        "\t<DATIDE><REC><Age>Rob</Age><Ide> R14</Ide><Nam>  Robota &amp; mzdy \r\n</Nam>"
        "<Exe> QEL\\ROB\\rob.exe </Exe></REC>"
        "<REC><Nam><![CDATA[ a <b> & c ]]></Nam><Exe/></REC></DATIDE>\r\n"
        "\t<DATAGE><REC><Age>Rob</Age><Por>A</Por><Web>   </Web><Weo>   </Weo><Zip> upd/ </Zip></REC>"
        "<REC><Age>Ucs</Age><Por> </Por><Web> ver/u.html </Web><Weo> ver/o.html </Weo></REC></DATAGE>\r\n");
    test::TTempDir dir;
    const TRun run = fImport(dir, catalogue);
    ASSERT_TRUE(run.result) << testing::PrintToString(run.messages);
    // A row carries all seven attributes in fixed order, with an empty value for a field the
    // record lacks. The comparison covers names, values and order.
    EXPECT_EQ(
        fRows(dir, "dat_upd.xml"),
        (std::vector<TRow>{
            {{"Age", " Ro"},
             {"Ide", " R1"},
             {"Ver", "14015"},
             {"Dat", " 2026-10-01"},
             {"Fil", "rob 14015.zip"},
             {"Rei", "R1"},
             {"Rev", " 14010"}},
            {{"Age", "Rob"},
             {"Ide", "R14"},
             {"Ver", "14010"},
             {"Dat", "2026-09-01"},
             {"Fil", longFil},
             {"Rei", ""},
             {"Rev", ""}},
            {{"Age", "Xy"}, {"Ide", ""}, {"Ver", "1"}, {"Dat", ""}, {"Fil", ""}, {"Rei", ""}, {"Rev", ""}},
        }));
    // CDATA is trimmed like plain text, so " a <b> & c " loses its outer blanks. The line break at
    // the end of the first Nam goes as well.
    EXPECT_EQ(fRows(dir, "dat_ide.xml"),
              (std::vector<TRow>{
                  {{"Age", "Rob"}, {"Ide", " R14"}, {"Nam", "Robota & mzdy"}, {"Exe", "QEL\\ROB\\rob.exe"}},
                  {{"Age", ""}, {"Ide", ""}, {"Nam", "a <b> & c"}, {"Exe", ""}},
              }));
    // Twelve more columns of dat_age.xml that the catalogue does not supply. The import writes
    // them empty, after the five it fills.
    const TRow emptyTail{{"i", ""},    {"iNam", ""}, {"iVer", ""}, {"iDat", ""}, {"iIde", ""}, {"p", ""},
                         {"pNam", ""}, {"pVer", ""}, {"pDat", ""}, {"pIde", ""}, {"Exc", ""},  {"Exa", ""}};
    // Web and Weo hold the same three blanks in the catalogue; Web keeps them and Weo comes out
    // empty.
    TRow rob{{"Age", "Rob"}, {"Por", "A"}, {"Web", "   "}, {"Weo", ""}, {"Zip", " upd/ "}};
    TRow ucs{{"Age", "Ucs"}, {"Por", " "}, {"Web", " ver/u.html "}, {"Weo", " ver/o.html "}, {"Zip", ""}};
    rob.insert(rob.end(), emptyTail.begin(), emptyTail.end());
    ucs.insert(ucs.end(), emptyTail.begin(), emptyTail.end());
    EXPECT_EQ(fRows(dir, "dat_age.xml"), (std::vector<TRow>{rob, ucs}));
}

// Encodes text as UTF-16 with a byte-order mark in front. 'Ú', U+00DA, becomes 00 DA in big-endian
// order and DA 00 in little-endian order.
std::string fUtf16(const std::string& utf8, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char32_t c : fUtf8ToU32(utf8)) {
        const auto unit = static_cast<char16_t>(c); // the test texts stay in the basic plane
        const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
        // The braces build a string of exactly two characters. A plain C string would end at the
        // zero byte that each ASCII letter contains here.
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

// The cases hold the same document in different bytes, so they must all lead to the same name in
// the table file. A UTF-8 mark is accepted alone or with a matching declaration, even one with
// single quotes, blanks around the equals sign and lower-case letters. A mark that contradicts the
// declaration is an error, as the outcome cases show.
TEST(CatalogueImport, ReadsTheEncodingTheDocumentNamesAndWritesCodePage1250) {
    const std::string name = "Účtovníctvo – ľšťžý ôä";
    const std::string body = "<QEL>" + kUpd + "<DATIDE><REC><Age>Rob</Age><Nam>" + name +
                             "</Nam></REC></DATIDE>" + kAge + "</QEL>";
    const std::string decl1250 = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>";
    const struct {
        const char* encoding;
        std::string bytes;
    } cases[] = {
        {"windows-1250", test::fToWindows1250(decl1250 + body)},
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + body},
        {"UTF-8 with BOM and declaration", "\xEF\xBB\xBF<?xml version='1.0' encoding = 'utf-8'?>" + body},
        {"UTF-16LE with BOM", fUtf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body, false)},
        {"UTF-16BE with BOM", fUtf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body, true)},
    };
    const std::string nameIn1250 = test::fToWindows1250(name);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        test::TTempDir dir;
        const TRun run = fImport(dir, c.bytes);
        ASSERT_TRUE(run.result) << testing::PrintToString(run.messages);
        // Checked twice on purpose: the raw bytes prove that the file is in code page 1250, and
        // reading it back proves that its declaration fits those bytes. Index 2 is Nam, after Age
        // and Ide.
        EXPECT_NE(dir.read("dat_ide.xml").find("Nam=\"" + nameIn1250 + "\""), std::string::npos);
        EXPECT_EQ(fRows(dir, "dat_ide.xml").at(0).at(2).second, name);
    }
}

// The second import runs over the output of the first in the same folder. Equal bytes show that
// nothing from the earlier files or from the moment of the run gets into the tables.
TEST(CatalogueImport, GeneratedCatalogueImportsAndReimportsByteForByte) {
    test::TTempDir dir;
    const TRun first = fImport(dir, test::fCatalogueGenerate(12, 7));
    ASSERT_TRUE(first.result) << testing::PrintToString(first.messages);
    EXPECT_TRUE(first.srvInfOdo);
    const std::vector<TRow> updates = fRows(dir, "dat_upd.xml");
    ASSERT_EQ(updates.size(), 12u * 7u);
    EXPECT_EQ(updates[0], (TRow{{"Age", "A01"},
                                {"Ide", "A01"},
                                {"Ver", "10060"},
                                {"Dat", "2026-11-30"},
                                {"Fil", "upd_a01_10060.zip"},
                                {"Rei", ""},
                                {"Rev", ""}}));
    // Seven versions per agenda put the oldest one of the first agenda at index 6; index 7 would
    // already belong to the next agenda.
    EXPECT_EQ(updates[6].at(2).second, "10000"); // each agenda's versions newest first
    const std::vector<TRow> programs = fRows(dir, "dat_ide.xml");
    ASSERT_EQ(programs.size(), 16u);
    EXPECT_EQ(programs[0].at(2).second, "Podvojné účtovníctvo");
    const std::vector<TRow> agendas = fRows(dir, "dat_age.xml");
    ASSERT_EQ(agendas.size(), 12u);
    EXPECT_EQ(agendas[0].at(3).second, "poznamky/a01_dalsie.html");
    EXPECT_EQ(agendas[2].at(3).second, ""); // a Weo of blanks

    // Copies of the contents, taken now because the second import writes to the same file names.
    std::map<std::string, std::string> before;
    for (const char* file : kTableFiles)
        before[file] = dir.read(file);
    ASSERT_TRUE(fImport(dir, test::fCatalogueGenerate(12, 7)).result);
    for (const char* file : kTableFiles)
        EXPECT_EQ(dir.read(file), before[file]) << file;
}

// A value of a few megabytes outside the code page grows past ten million bytes as character
// references in the table file, which the next refresh must still load.
TEST(CatalogueImport, TableFilesWithAMultiMegabyteValueLoadAgain) {
    // The character takes three bytes in UTF-8, so the catalogue value is 4.5 million bytes.
    // Written as a reference it takes eight characters, decimal or hexadecimal, which makes 12
    // million in the table file.
    std::string name;
    for (int i = 0; i < 1'500'000; ++i)
        name += "中";
    test::TTempDir dir;
    const TRun run = fImport(dir, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><QEL>" + kUpd +
                                      "<DATIDE><REC><Age>Rob</Age><Nam>" + name + "</Nam></REC></DATIDE>" +
                                      kAge + "</QEL>");
    ASSERT_TRUE(run.result) << testing::PrintToString(run.messages);
    // fRows parses under libxml2's built-in size limits, because it does not set XML_PARSE_HUGE;
    // fTableFileRows does the reading here.
    const std::vector<test::TRowValues> rows = test::fTableFileRows(dir.folder() + "dat_ide.xml");
    ASSERT_EQ(rows.size(), 1u);
    // EXPECT_EQ would print both values on a failure, several megabytes each.
    EXPECT_TRUE(rows[0].at("Nam") == name);
}

// Out of memory at any point of the parse: a memory cap must never pass for a short or broken
// catalogue. Either the whole catalogue is read, or the read fails and no file changes.
TEST(CatalogueImport, RunningOutOfMemoryIsAReadErrorThatChangesNoFile) {
    const std::string catalogue = fCatalogue("<PARAMS><SrvInfOdo>1</SrvInfOdo></PARAMS>\r\n" + kUpd + "\r\n" +
                                             kIde + "\r\n<DATAGE>" + kAgeRec + kAgeRec + "</DATAGE>");
    // Result of an undisturbed run, used to judge the runs that succeed under the cap.
    test::TTempDir reference;
    ASSERT_TRUE(fImport(reference, catalogue).result);
    int failures = 0;
    // Each pass lets one more allocation succeed before memory runs out, so the failure point
    // moves through the whole import step by step. The loop has no upper bound of its own and ends
    // at the first pass that never reaches the cap.
    for (std::size_t failFrom = 1;; ++failFrom) {
        SCOPED_TRACE("allocation " + std::to_string(failFrom));
        // A new folder with fresh markers per pass, so that files written by one attempt cannot
        // hide what the next one does.
        test::TTempDir dir;
        pOldFilesWrite(dir);
        dir.write("dat_web.xml", catalogue);
        test::TRecordingMessages messages;
        bool srvInfOdo = false;
        bool result = false;
        bool triggered = false;
        {
            // The block limits the cap to the import itself; the checks after it may need libxml2
            // again through fRows. triggered() has to be asked before the block ends, while the
            // object still exists.
            test::TXmlAllocationFailure cap(failFrom);
            result = fCatalogueImport(dir.folder(), srvInfOdo, messages);
            triggered = cap.triggered();
        }
        // Success is allowed even if an allocation failed, but then the output must be complete:
        // no message, and all three files equal to the reference. A shortened table would show up
        // here.
        if (result) {
            EXPECT_TRUE(messages.messages.empty());
            for (const char* file : kTableFiles)
                EXPECT_EQ(dir.read(file), reference.read(file)) << file;
        } else {
            ++failures;
            // Stops the test if there is not exactly one message, since its text is read by index
            // in the next line.
            ASSERT_EQ(messages.texts().size(), 1u);
            EXPECT_EQ(messages.texts()[0].rfind(kXmlError, 0), 0u) << messages.texts()[0];
            for (const char* file : kTableFiles)
                EXPECT_EQ(fRowCountOrOld(dir, file), -1) << file;
        }
        // A pass that did not reach the cap ran with enough memory, so later passes would only
        // repeat it. A failed check ends the loop too, or the same fault could be reported for
        // each remaining allocation.
        if (!triggered || HasFailure()) break;
    }
    // Guards the test itself: if no pass failed, the cap had no effect on the import and the
    // checks above proved nothing.
    EXPECT_GT(failures, 0);
}

TEST(CatalogueImport, UnreadableCatalogueLeavesTheTableFiles) {
    test::TTempDir dir;
    pOldFilesWrite(dir);
    // Writing a file below that name makes dat_web.xml a folder. The path exists but cannot be
    // read as a file, which sets this case apart from a catalogue that is not there.
    dir.write("dat_web.xml/occupied", "a folder where the catalogue belongs");
    test::TRecordingMessages messages;
    bool srvInfOdo = true;
    EXPECT_FALSE(fCatalogueImport(dir.folder(), srvInfOdo, messages));
    // The whole text is compared, path included. folder() is joined to the file name directly, so
    // it must end with a separator.
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{kXmlError + "Unable to read " + dir.folder() + "dat_web.xml"});
    for (const char* file : kTableFiles)
        EXPECT_EQ(fRowCountOrOld(dir, file), -1) << file;
}

TEST(CatalogueImport, SaveErrorKeepsTheFilesAfterIt) {
    test::TTempDir dir;
    pOldFilesWrite(dir);
    // The planted file has to go first, because a folder cannot be created under a name that a
    // file still holds.
    std::filesystem::remove(dir.path() / "dat_ide.xml");
    dir.write("dat_ide.xml/occupied", "a folder where the file belongs");
    // The catalogue is complete and valid, so the failure can come from saving alone.
    const TRun run = fImport(dir, fCatalogue(kUpd + kIde + kAge));
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.messages,
              std::vector<std::string>{kXmlError + "Unable to write to " + dir.folder() + "dat_ide.xml"});
    // The files are saved one after another without going back: dat_upd.xml already holds the new
    // row when dat_ide.xml fails, and dat_age.xml is not reached. After a save error the folder
    // can therefore hold tables from two different refreshes.
    EXPECT_EQ(fRowCountOrOld(dir, "dat_upd.xml"), 1);
    EXPECT_EQ(fRowCountOrOld(dir, "dat_age.xml"), -1);
}

} // namespace
} // namespace qel
