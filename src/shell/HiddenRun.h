#pragma once
// The hidden run without any window: one refresh that rewrites the table files and AktCount.
#include "common/Messages.h"
#include "shell/Folders.h"

namespace qel {

// Prepares the data module's tables with the ignored agendas of the settings file, runs the refresh
// as a hidden run (a missing catalogue is silent) and closes the tables again. Every failure has
// been shown through messages when it returns.
void pHiddenRun(const TFolders& folders, TMessages& messages);

} // namespace qel
