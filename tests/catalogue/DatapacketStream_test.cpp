// A datapacket written row by row straight to its file gives the same bytes as one assembled
// whole, and leaves nothing behind when it is not saved or cannot be.
#include "catalogue/DatapacketText.h"
#include "catalogue/TableSchemas.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace qel {
namespace {

// Values depend on the row index alone, so two calls with the same count give the same rows: row
// 1234 has Age 234 and Ide R2. Nam mixes markup characters with one that windows-1250 lacks.
void pRowsWrite(TDatapacketText& text, int count) {
    for (int i = 0; i < count; ++i) {
        text.pRowOpen();
        text.pAttribute("Age", std::to_string(i % 1000));
        text.pAttribute("Ide", "R" + std::to_string(i % 7));
        text.pAttribute("Nam", "Účtovníctvo & <mzdy> \"" + std::to_string(i) + "\" 中");
        text.pAttribute("Exe", "");
        text.pRowClose();
    }
}

// Directory iteration does not descend, so a folder counts as one entry whatever it holds.
int fEntries(const test::TTempDir& dir) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++count;
    return count;
}

TEST(DatapacketStream, StreamedFileEqualsTheWholeText) {
    test::TTempDir dir;
    // Both file names are reused in each round, so a later save replaces the earlier one and two
    // entries remain at the end.
    for (int rows : {0, 1, 5000}) {
        SCOPED_TRACE(rows);
        TDatapacketText whole(fSchemaIde());
        pRowsWrite(whole, rows);
        whole.pSave(dir.folder() + "whole.xml");
        TDatapacketText streamed(fSchemaIde(), dir.folder() + "streamed.xml");
        pRowsWrite(streamed, rows);
        streamed.pSave(dir.folder() + "streamed.xml");
        EXPECT_EQ(dir.read("streamed.xml"), dir.read("whole.xml"));
    }
    EXPECT_EQ(fEntries(dir), 2);
}

TEST(DatapacketStream, UnsavedOrUnwritableFilesLeaveNothingBehind) {
    test::TTempDir dir;
    dir.write("dat_ide.xml", "previous");
    {
        // The scope ends without pSave, so the destructor has run before the folder is checked.
        TDatapacketText dropped(fSchemaIde(), dir.folder() + "dat_ide.xml");
        pRowsWrite(dropped, 3000);
    }
    EXPECT_EQ(dir.read("dat_ide.xml"), "previous");
    EXPECT_EQ(fEntries(dir), 1);

    dir.write("dat_age.xml/occupied", "a folder where the file belongs");
    TDatapacketText blocked(fSchemaIde(), dir.folder() + "dat_age.xml");
    pRowsWrite(blocked, 3000);
    try {
        blocked.pSave(dir.folder() + "dat_age.xml");
        FAIL() << "saved over a folder";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + dir.folder() + "dat_age.xml");
    }
    // blocked is still alive here, so nothing of it may be left on disk once pSave has thrown;
    // waiting for the destructor would be too late. The two entries are dat_ide.xml and the folder
    // dat_age.xml.
    EXPECT_EQ(fEntries(dir), 2);
}

} // namespace
} // namespace qel
