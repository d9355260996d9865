/*
 * Checks the status, version and date that the version reader gives for executables, both
 * ready-made fixtures and images written from a TPeSpec. Most cases go through fFileVersionInfo
 * with a path; the truncated and patched images go to fImageVersionInfo as bytes in memory, and
 * fValueOf looks up a single string one layer below. fSpecCases builds the table of written cases
 * and repeats each one as PE32 and PE32+. Throughout, a value that is found is stored and one that
 * is not leaves the caller's string as it was.
 */
#include "analysis/PeVersion.h"

#include "analysis/ByteSource.h"
#include "analysis/PeResource.h"
#include "analysis/VersionBlocks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "support/PeFixtureWriter.h"
#include "support/TempDir.h"

namespace qel {
namespace {

using test::TPeFault;
using test::TPeSpec;
using test::TStringTable;

std::string fFixture(const std::string& name) {
    return test::fReadFile(test::fFixturePath("pe/" + name));
}

// Every caller passes a string that lives at least as long as the source is read, so the pointer
// into it stays valid; keep it so when adding a test.
TMemorySource fSource(const std::string& image) {
    return TMemorySource(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
}

// Any value of the Slovak block, as the version reader finds its two.
TVersionLookup fValueOf(const std::string& image, const std::string& name, std::string& value) {
    // A missing resource is turned into kMalformed, so a test that expects kFound fails there
    // instead of using an empty result.
    const auto resource = fPeVersionResource(fSource(image));
    return resource ? fVersionString(*resource, "041B04E2", name, value) : TVersionLookup::kMalformed;
}

TStringTable fSlovakTable(const std::string& version = "14.0.1.5", const std::string& datum = "05.03.2014") {
    // The first four hex digits of the key are the language, the same 041B that the resource cases
    // below use as a language ID.
    return {"041B04E2", {{"FileVersion", version}, {"FileDatum", datum}}};
}

struct TFileCase {
    const char* file;
    int status;
    const char* version;
    const char* datum;
};

void PrintTo(const TFileCase& c, std::ostream* os) {
    *os << c.file;
}

class PeVersionRealFixture : public ::testing::TestWithParam<TFileCase> {};

TEST_P(PeVersionRealFixture, ReadsTheSlovakBlockOfAResourceCompilerOutput) {
    const auto& c = GetParam();
    std::string version, datum;
    EXPECT_EQ(fFileVersionInfo(test::fFixturePath(std::string("pe/") + c.file), version, datum), c.status);
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(datum, c.datum);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, PeVersionRealFixture,
    ::testing::Values(TFileCase{"complete.exe", kVersionAll, "14.0.1.5", "05.03.2014"},
                      TFileCase{"no-datum.exe", kVersionValueMissing, "13.2.0.7", ""},
                      TFileCase{"english-block.exe", kVersionValueMissing, "", ""},
                      TFileCase{"lower-case-key.exe", kVersionAll, "2.1.0.0", "31.12.2025"},
                      // Several languages of resource 1: the system's choice wins.
                      TFileCase{"english-before-slovak.exe", kVersionAll, "14.0.1.5", "05.03.2014"},
                      TFileCase{"german-before-english.exe", kVersionAll, "14.0.1.5", "05.03.2014"},
                      TFileCase{"neutral-and-slovak.exe", kVersionAll, "14.0.1.5", "05.03.2014"},
                      TFileCase{"version-id-2.exe", kVersionNoResource, "", ""}));

TEST(PeVersion, ConvertsSlovakLettersToUtf8) {
    const std::string image = fFixture("complete.exe");
    std::string company, copyright, description;
    EXPECT_EQ(fValueOf(image, "CompanyName", company), TVersionLookup::kFound);
    EXPECT_EQ(company, "Účtovná spoločnosť, s.r.o. – Žilina");
    // The resource spells this name with capitals, so the lookup must ignore letter case.
    EXPECT_EQ(fValueOf(image, "legalcopyright", copyright), TVersionLookup::kFound);
    EXPECT_EQ(copyright, "© Účtovná spoločnosť");
    EXPECT_EQ(fValueOf(image, "FileDescription", description), TVersionLookup::kFound);
    EXPECT_EQ(description, "Ročná závierka");

    TPeSpec spec;
    // The last character lies outside the 16-bit range: the resource's UTF-16 holds it as a
    // surrogate pair, which must become one four-byte UTF-8 sequence and not two broken ones.
    spec.tables = {{"041B04E2", {{"FileVersion", "ľščťžýáíéúäňôŕĺ ĽŠČŤŽÝÁÍÉÚÄŇÔŔĹ 𝄞"}}}};
    std::string text;
    EXPECT_EQ(fValueOf(test::fPeImage(spec).bytes, "FileVersion", text), TVersionLookup::kFound);
    EXPECT_EQ(text, "ľščťžýáíéúäňôŕĺ ĽŠČŤŽÝÁÍÉÚÄŇÔŔĹ 𝄞");
}

TEST(PeVersion, StatusOfPathsWithoutAnExecutable) {
    test::TTempDir dir;
    const std::string empty = dir.write("empty.exe", "");
    // It starts with the right two letters but is only 40 bytes long, less than the 64-byte DOS
    // header, so there is no PE offset to follow.
    const std::string text = dir.write("notes.exe", "MZ but nothing more than a line of text\n");
    std::filesystem::create_directories(dir.path() / "folder.exe");
    const std::vector<std::pair<std::string, int>> cases = {
        {dir.folder() + "missing.exe", kVersionNoFile},
        {dir.folder() + "folder.exe", kVersionNoFile},
        {empty, kVersionNoResource},
        {text, kVersionNoResource},
    };
    for (const auto& [path, status] : cases) {
        // The strings start with a marker rather than empty, so the checks can tell an untouched
        // string from one that was cleared.
        std::string version = "kept", datum = "kept";
        EXPECT_EQ(fFileVersionInfo(path, version, datum), status) << path;
        EXPECT_EQ(version, "kept") << path;
        EXPECT_EQ(datum, "kept") << path;
    }
}

TEST(PeVersion, ReadsPe32AndPe32PlusFromFiles) {
    test::TTempDir dir;
    for (bool plus : {false, true}) {
        std::string version, datum;
        const std::string path = dir.write("Účtovníctvo/Mzdy a personalistika.exe",
                                           test::fPeWithVersion("14.0.1.5", "05.03.2014", plus));
        EXPECT_EQ(fFileVersionInfo(path, version, datum), kVersionAll) << plus;
        EXPECT_EQ(version, "14.0.1.5");
        EXPECT_EQ(datum, "05.03.2014");

        // Only the date is absent, so the version is stored while datum2 must keep its marker.
        std::string version2, datum2 = "kept";
        const std::string noDatum = dir.write("old.exe", test::fPeWithVersion("13.2.0.7", "", plus));
        EXPECT_EQ(fFileVersionInfo(noDatum, version2, datum2), kVersionValueMissing) << plus;
        EXPECT_EQ(version2, "13.2.0.7");
        EXPECT_EQ(datum2, "kept");
    }
}

struct TSpecCase {
    const char* name;
    TPeSpec spec;
    int status;
    const char* version;
    const char* datum;
};

TPeSpec fSpec(std::vector<TStringTable> tables, TPeFault fault = TPeFault::kNone) {
    TPeSpec spec;
    spec.tables = std::move(tables);
    spec.fault = fault;
    return spec;
}

// Version resources (name ID, language) in directory order, each with a Slovak block whose
// FileVersion tells which one was read.
TPeSpec fResources(std::vector<std::pair<std::uint16_t, std::uint16_t>> resources) {
    TPeSpec spec;
    for (const auto& [id, language] : resources) {
        char version[32];
        // The version spells out the resource's ID and language: ID 1 with 0x041B gives 1.41B.0.0,
        // and the neutral language 0 gives 1.0.0.0. The cases below recognise the chosen resource
        // by it.
        std::snprintf(version, sizeof version, "%u.%X.0.0", id, language);
        spec.resources.push_back({id, language, {fSlovakTable(version)}});
    }
    return spec;
}

std::vector<TSpecCase> fSpecCases() {
    // EmptyValues and NoStringTables mark the border between statuses: a value that is present but
    // empty counts as found and gives kVersionAll, while an absent one gives kVersionValueMissing.
    std::vector<TSpecCase> cases = {
        {"Sound", fSpec({fSlovakTable()}), kVersionAll, "14.0.1.5", "05.03.2014"},
        {"LowerCaseTableKey", fSpec({{"041b04e2", fSlovakTable().strings}}), kVersionAll, "14.0.1.5",
         "05.03.2014"},
        {"SlovakBlockAfterAnother", fSpec({{"040904B0", {{"FileVersion", "9.9.9.9"}}}, fSlovakTable()}),
         kVersionAll, "14.0.1.5", "05.03.2014"},
        {"OnlyAnotherLanguage", fSpec({{"040904B0", fSlovakTable().strings}}), kVersionValueMissing, "", ""},
        {"NoStringTables", fSpec({}), kVersionValueMissing, "", ""},
        {"EmptyValues", fSpec({fSlovakTable("", "")}), kVersionAll, "", ""},
        // The date is looked up only once the version is there.
        {"DatumWithoutVersion", fSpec({{"041B04E2", {{"FileDatum", "05.03.2014"}}}}), kVersionValueMissing,
         "", ""},
    };
    // Resource 1 only, and among its languages neutral, Slovak, English, else the first listed.
    const std::vector<TSpecCase> choices = {
        {"NeutralListedAfterSlovak", fResources({{1, 0x041B}, {1, 0x0000}}), kVersionAll, "1.0.0.0",
         "05.03.2014"},
        {"SlovakListedAfterEnglish", fResources({{1, 0x0409}, {1, 0x041B}}), kVersionAll, "1.41B.0.0",
         "05.03.2014"},
        {"EnglishListedAfterGerman", fResources({{1, 0x0407}, {1, 0x0409}, {1, 0x0405}}), kVersionAll,
         "1.409.0.0", "05.03.2014"},
        {"FirstListedOfOtherLanguages", fResources({{1, 0x0407}, {1, 0x0405}}), kVersionAll, "1.407.0.0",
         "05.03.2014"},
        {"IdOneListedAfterIdTwo", fResources({{2, 0x041B}, {1, 0x041B}}), kVersionAll, "1.41B.0.0",
         "05.03.2014"},
        {"OnlyIdTwo", fResources({{2, 0x041B}}), kVersionNoResource, "", ""},
    };
    cases.insert(cases.end(), choices.begin(), choices.end());
    TSpecCase idOneWithoutSlovakBlock{"IdOneWithoutSlovakBlockBesideIdTwo",
                                      fResources({{1, 0x0409}, {2, 0x041B}}), kVersionValueMissing, "", ""};
    // Resource 1 loses its Slovak block while resource 2 keeps one. The expected status is a
    // missing value, so the reader must not fall back to ID 2 when ID 1 has nothing for it.
    idOneWithoutSlovakBlock.spec.resources[0].tables = {{"040904B0", fSlovakTable().strings}};
    cases.push_back(idOneWithoutSlovakBlock);
    TSpecCase noStringFileInfo{"NoStringFileInfo", fSpec({fSlovakTable()}), kVersionValueMissing, "", ""};
    // The version resource itself stays sound, so this is a missing value and not a missing
    // resource.
    noStringFileInfo.spec.stringFileInfo = false;
    cases.push_back(noStringFileInfo);
    // A value runs to its terminator inside its block, whatever its header states.
    const std::vector<std::pair<const char*, test::TValueHeader>> headers = {
        {"ValueLengthsInBytes", test::TValueHeader::kTextBytes},
        {"ValueLengthsZero", test::TValueHeader::kTextZero},
        {"BinaryTypeLengthsInCharacters", test::TValueHeader::kBinaryChars},
        {"ValueLengthsShort", test::TValueHeader::kTextShort},
    };
    // Each header form states the value's length or type differently, yet the result must equal
    // that of the Sound case.
    for (const auto& [name, header] : headers) {
        TSpecCase c{name, fSpec({fSlovakTable()}), kVersionAll, "14.0.1.5", "05.03.2014"};
        c.spec.valueHeader = header;
        cases.push_back(c);
    }

    const std::vector<std::pair<const char*, TPeFault>> faults = {
        {"WrongMz", TPeFault::kWrongMz},
        {"PeOffsetBeyondFile", TPeFault::kPeOffsetBeyondFile},
        {"WrongPeSignature", TPeFault::kWrongPeSignature},
        {"WrongMagic", TPeFault::kWrongMagic},
        {"FewDataDirectories", TPeFault::kFewDataDirectories},
        {"ResourceOutsideSections", TPeFault::kResourceOutsideSections},
        {"SectionBeyondFile", TPeFault::kSectionBeyondFile},
        {"NoVersionType", TPeFault::kNoVersionType},
        {"DirectoryCycle", TPeFault::kDirectoryCycle},
        {"DataRvaOutsideSections", TPeFault::kDataRvaOutsideSections},
        {"DataSizeBeyondSection", TPeFault::kDataSizeBeyondSection},
        {"RootLengthBeyondData", TPeFault::kRootLengthBeyondData},
        {"RootKeyWrong", TPeFault::kRootKeyWrong},
        {"TableLengthBeyondParent", TPeFault::kTableLengthBeyondParent},
    };
    // The strings are sound in every one of these images, so only the fault can cause the failure.
    // Damage inside the version data, such as a wrong root key, also counts as no resource.
    for (const auto& [name, fault] : faults)
        cases.push_back({name, fSpec({fSlovakTable()}, fault), kVersionNoResource, "", ""});

    std::vector<TSpecCase> both;
    // The loop variable is a copy, so setting pe32plus after the first push changes only the
    // second entry of the pair.
    for (auto c : cases) {
        both.push_back(c);
        c.spec.pe32plus = true;
        both.push_back(c);
    }
    return both;
}

void PrintTo(const TSpecCase& c, std::ostream* os) {
    *os << c.name << (c.spec.pe32plus ? " PE32+" : " PE32");
}

class PeVersionWritten : public ::testing::TestWithParam<TSpecCase> {};

TEST_P(PeVersionWritten, GivesTheStatusAndOnlyTheValuesFound) {
    const auto& c = GetParam();
    test::TTempDir dir;
    const std::string path = dir.write("prog.exe", test::fPeImage(c.spec).bytes);
    std::string version, datum;
    EXPECT_EQ(fFileVersionInfo(path, version, datum), c.status);
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(datum, c.datum);
}

INSTANTIATE_TEST_SUITE_P(Cases, PeVersionWritten, ::testing::ValuesIn(fSpecCases()),
                         [](const ::testing::TestParamInfo<TSpecCase>& param) {
                             // googletest needs unique test names made of letters and digits,
                             // hence no plus sign: Sound becomes SoundPe32 and SoundPe32Plus. A
                             // new case needs a name that keeps to this.
                             return std::string(param.param.name) +
                                    (param.param.spec.pe32plus ? "Pe32Plus" : "Pe32");
                         });

// Every prefix of a sound image is a truncated file: it must be read safely and never yield
// values the whole file does not hold.
TEST(PeVersion, EveryTruncationIsReadSafely) {
    TPeSpec pe32;
    pe32.tables = {fSlovakTable()};
    for (const std::string& image : {fFixture("complete.exe"), test::fPeImage(pe32).bytes}) {
        // An empty or tiny image would let the loop below pass having tested almost nothing.
        ASSERT_GT(image.size(), 1000u);
        for (std::size_t size = 0; size < image.size(); ++size) {
            const std::string prefix = image.substr(0, size);
            std::string version, datum;
            const int status = fImageVersionInfo(fSource(prefix), version, datum);
            // Even the prefix one byte short of the whole may not give kVersionAll. Assertions
            // that end the test are used so that one fault does not report thousands of lengths.
            ASSERT_TRUE(status == kVersionNoResource || status == kVersionValueMissing) << size;
            ASSERT_EQ(version + datum, "") << size;
        }
    }
}

// A value without its terminator ends with its block, not in the block after it.
TEST(PeVersion, ValueWithoutTerminatorEndsWithItsBlock) {
    TPeSpec spec;
    spec.tables = {fSlovakTable()};
    // With a stated length of zero the header cannot tell where the value ends, so only the
    // terminator or the block's end can.
    spec.valueHeader = test::TValueHeader::kTextZero;
    test::TPeImage image = test::fPeImage(spec);
    const std::string versionEnd = std::string("5\0\0\0", 4);
    const auto at = image.bytes.find(versionEnd, image.versionStart);
    ASSERT_NE(at, std::string::npos);
    image.bytes[at + 2] = 'X';
    std::string version, datum;
    EXPECT_EQ(fImageVersionInfo(fSource(image.bytes), version, datum), kVersionAll);
    EXPECT_EQ(version, "14.0.1.5X");
    EXPECT_EQ(datum, "05.03.2014");
}

} // namespace
} // namespace qel
