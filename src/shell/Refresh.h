#pragma once
// The refresh cycle: closes the data module's tables, imports the catalogue, discovers the installed
// versions, builds the update list, writes AktCount and reopens the tables for the window that
// shows them.
#include "common/Messages.h"
#include "shell/Folders.h"
#include "ui/TfData.h"

#include <string>

namespace qel {

// What the refresh cycle needs of the main window.
class TRefreshWindow {
  public:
    virtual ~TRefreshWindow() = default;
    // The tables are about to close for the rebuild: let go of their rows. Until then the lists
    // keep what they show, also when the refresh stops before (no catalogue document).
    virtual void pTablesClosing() = 0;
    virtual void pPageCaptionSet(TPage page, const std::string& caption) = 0;
    // Lays out the grid of the page after its table has opened (GridSetAkt / GridSetAge).
    virtual void pGridLayout(TPage page) = 0;
    // False when nothing shows the tables (a hidden run without a display): the cycle then ends
    // once the count is stored, instead of reopening tables that are closed unseen right after.
    virtual bool fShowsTables() const = 0;
};

struct TRefreshContext {
    const TFolders& folders;
    bool hiddenRun;
    TfData& data;
    TMessages& messages;
    TRefreshWindow& window;
    bool& Zatvor;
    bool& SrvInfOdo;
};

void pRefresh(TRefreshContext& context);

} // namespace qel
