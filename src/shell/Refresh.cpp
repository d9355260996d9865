#include "shell/Refresh.h"

#include "analysis/InstalledVersions.h"
#include "analysis/UpdateList.h"
#include "catalogue/CatalogueImport.h"
#include "shell/IniFile.h"

#include <exception>
#include <filesystem>
#include <string>

namespace qel {

namespace {

bool fCatalogueExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The tables must be closed before the pipeline rewrites the files they were loaded from.
void pTablesClose(TfData& data) {
    data.tAkt1.Close();
    data.tAkt1.setFiltered(false);
    data.tAkt2.Close();
    data.tAkt2.setFiltered(false);
    data.tAge.Close();
    data.tIde.Close();
    data.tUpd.Close();
}

// Runs the pipeline and reopens the tables. False when a pipeline step failed (it has reported).
bool fRebuildAndReopen(TRefreshContext& c) {
    const TFolders& folders = c.folders;
    TfData& data = c.data;

    data.ptAfterOpenScroll(false);
    // Nothing after the import changes dat_ide.xml and dat_upd.xml: the import keeps the rows it
    // wrote there, the steps read those tables, and the window's tables take them over at the end,
    // instead of reading the files three times. The update list is kept the same way.
    TCatalogueTables catalogue;
    if (!fCatalogueImport(folders.programFolder, c.SrvInfOdo, c.messages, {&catalogue.upd, &catalogue.ide}))
        return false;
    if (!fInstalledVersions(folders.programFolder, folders.suiteRoot, c.messages, &catalogue)) return false;
    TTable list;
    if (!fUpdateList(folders.programFolder, c.messages, &catalogue, &list)) return false;
    data.ptAfterOpenScroll(true);

    data.tAkt1.OpenTaking(list);
    data.tAkt1.setFiltered(true);
    const std::string aktCount = std::to_string(data.tAkt1.RecordCount());
    // Stored before anything else is shown, so a failed write stops the refresh here.
    fIniWriteString(folders.settingsFile, "OPTIONS", "AktCount", aktCount);
    if (!c.window.fShowsTables()) return true;
    c.window.pGridLayout(TPage::Akt1);
    c.window.pPageCaptionSet(TPage::Akt1, "  Dostupné aktualizácie " + aktCount + "  ");

    // The same file as the first list, unchanged since: its rows are copied.
    data.tAkt2.OpenCopying(data.tAkt1);
    data.tAkt2.setFiltered(true);
    c.window.pGridLayout(TPage::Akt2);
    c.window.pPageCaptionSet(TPage::Akt2,
                             "  Aktuálne verzie " + std::to_string(data.tAkt2.RecordCount()) + "  ");

    data.tAge.Open();
    c.window.pGridLayout(TPage::Age);
    c.window.pPageCaptionSet(TPage::Age, "  Prehľad agend " + std::to_string(data.tAge.RecordCount()) + "  ");
    data.tIde.OpenTaking(catalogue.ide);
    data.tUpd.OpenTaking(catalogue.upd);
    return true;
}

} // namespace

void pRefresh(TRefreshContext& context) {
    if (!fCatalogueExists(context.folders.programFolder + "dat_web.xml")) {
        // A hidden run without a catalogue leaves everything as it was and says nothing.
        if (!context.hiddenRun) {
            context.messages.pError("QEL-AKTUALIZÁCIE\r\rSpustite ešte raz QEL-Základnú ponuku!");
            context.Zatvor = true;
        }
        return;
    }
    try {
        // Closing writes a changed table back and can fail as well; such a failure is reported like
        // every later one instead of escaping the refresh.
        context.window.pTablesClosing();
        pTablesClose(context.data);
        if (!fRebuildAndReopen(context)) context.Zatvor = true;
    } catch (const std::exception& e) {
        context.messages.pError(std::string("POZOR ! Chyba pri načítaní tabuliek!\r\r") + e.what());
        context.Zatvor = true;
    }
}

} // namespace qel
