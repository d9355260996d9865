#pragma once
// Builds the main window's components: margins, page control with its five pages, LabCom,
// PanelKoniec with bbKoniec, the three-panel status bar and the context menu PopupMenuAkt; every
// component a screen reader meets has an accessible name.

namespace qel {

class TfData;
class TfUpdMain;

void pMainWindowBuild(TfUpdMain& window, TfData& data);

} // namespace qel
