// The import can keep the rows it writes to dat_upd.xml and dat_ide.xml as open tables, for the
// next step to read instead of the files: they must be exactly what the files give back.
#include "catalogue/CatalogueImport.h"

#include "support/CatalogueGenerator.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

// Every field and every value of two open tables.
void pExpectSameTable(const TTable& kept, const std::string& path) {
    TTable read;
    read.setFileName(path);
    read.Open();
    ASSERT_TRUE(kept.Active()) << path;
    ASSERT_EQ(kept.Fields().size(), read.Fields().size()) << path;
    for (std::size_t i = 0; i < read.Fields().size(); ++i) {
        EXPECT_EQ(kept.Fields()[i].name, read.Fields()[i].name);
        EXPECT_EQ(kept.Fields()[i].width, read.Fields()[i].width);
    }
    ASSERT_EQ(kept.RecordCount(), read.RecordCount()) << path;
    for (int recNo = 1; recNo <= read.RecordCount(); ++recNo)
        for (int field = 0; field < static_cast<int>(read.Fields().size()); ++field)
            ASSERT_EQ(kept.FieldAt(recNo, field), read.FieldAt(recNo, field))
                << path << " row " << recNo << " field " << read.Fields()[field].name;
}

struct TDownload {
    test::TTempDir dir;
    test::TRecordingMessages messages;
    TTable upd, ide;
    bool ok = false;

    explicit TDownload(const std::string& catalogue) {
        dir.write("dat_web.xml", catalogue);
        bool srvInfOdo = false;
        ok = fCatalogueImport(dir.folder(), srvInfOdo, messages, {&upd, &ide});
    }
};

TEST(CatalogueImportKeptTables, AreWhatTheFilesGiveBackForAwkwardValues) {
    // Whitespace that attributes would normalise, markup characters, characters outside the code
    // page (written as references), a value only the trimming rule empties, missing fields.
    const TDownload run(
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<QEL><DATUPD>"
        "<REC><Age>a&#9;b</Age><Ide>x&#10;y&#13;z</Ide><Ver> 1 </Ver><Dat> d</Dat>"
        "<Fil>\t</Fil><Rei>&#28450;&#128512;</Rei><Rev>q&amp;\"&lt;&gt;' \xBC\x80</Rev></REC>"
        "<REC><Age>B</Age></REC><REC/></DATUPD>"
        "<DATIDE><REC><Age>a</Age><Nam><![CDATA[ <n> & \"m\" ]]></Nam><Exe> \\e.exe </Exe></REC>"
        "</DATIDE><DATAGE><REC><Age>a</Age></REC></DATAGE></QEL>");
    ASSERT_TRUE(run.ok) << testing::PrintToString(run.messages.texts());
    pExpectSameTable(run.upd, run.dir.folder() + "dat_upd.xml");
    pExpectSameTable(run.ide, run.dir.folder() + "dat_ide.xml");
    EXPECT_EQ(run.upd.RecordCount(), 3);
    EXPECT_EQ(run.upd.FieldByName("Ide"), "x\ny\rz");
}

TEST(CatalogueImportKeptTables, AreWhatTheFilesGiveBackForALargeCatalogue) {
    const TDownload run(test::fCatalogueGenerate(40, 12));
    ASSERT_TRUE(run.ok) << testing::PrintToString(run.messages.texts());
    EXPECT_EQ(run.upd.RecordCount(), 40 * 12);
    pExpectSameTable(run.upd, run.dir.folder() + "dat_upd.xml");
    pExpectSameTable(run.ide, run.dir.folder() + "dat_ide.xml");
}

TEST(CatalogueImportKeptTables, StayClosedWhenTheImportFails) {
    for (const std::string inner :
         {"<DATUPD><REC/></DATUPD><DATAGE/>", "<DATUPD><REC><Age><x/></Age></REC></DATUPD>"
                                              "<DATIDE/><DATAGE/>"}) {
        const TDownload run("<?xml version=\"1.0\"?><QEL>" + inner + "</QEL>");
        EXPECT_FALSE(run.ok) << inner;
        EXPECT_FALSE(run.upd.Active()) << inner;
        EXPECT_FALSE(run.ide.Active()) << inner;
    }
}

} // namespace
} // namespace qel
