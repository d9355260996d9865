#include "shell/HiddenRun.h"

#include "shell/Refresh.h"
#include "ui/TfData.h"

#include <exception>
#include <string>

namespace qel {

namespace {

// Without a window there are no captions or grids to set.
class TNoWindow final : public TRefreshWindow {
  public:
    void pTablesClosing() override {}
    void pPageCaptionSet(TPage, const std::string&) override {}
    void pGridLayout(TPage) override {}
    bool fShowsTables() const override { return false; }
};

} // namespace

void pHiddenRun(const TFolders& folders, TMessages& messages) {
    try {
        TfData data;
        data.pDataSetIntro(folders.programFolder, fIgnoredAgendasRead(folders));
        TNoWindow window;
        bool zatvor = false;
        bool srvInfOdo = false;
        TRefreshContext context{folders, true, data, messages, window, zatvor, srvInfOdo};
        pRefresh(context);
        for (TPage page : {TPage::Akt1, TPage::Akt2, TPage::Age, TPage::Ide, TPage::Upd})
            data.fTable(page).Close();
    } catch (const std::exception& e) {
        // Reading the settings or closing a table failed: outside the refresh, but just as final.
        messages.pError(std::string("POZOR ! Chyba pri načítaní tabuliek!\r\r") + e.what());
    }
}

} // namespace qel
