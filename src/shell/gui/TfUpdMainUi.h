#pragma once
// Builds the main window's components: margins, page control with its five pages, LabCom,
// PanelKoniec with bbKoniec, and the three-panel status bar.

namespace qel {

class TfData;
class TfUpdMain;

void pMainWindowBuild(TfUpdMain& window, TfData& data);

} // namespace qel
