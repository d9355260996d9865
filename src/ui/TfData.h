#pragma once
// The data module: the five read-only tables the main window shows, their file bindings, sort
// orders and filters, and the row counters of the page status bars. Knows no widgets: the window
// receives the counter texts and the LabCom caption through the two callbacks.
#include "catalogue/Table.h"

#include <functional>
#include <string>

namespace qel {

enum class TPage { Akt1 = 0, Akt2, Age, Ide, Upd };

class TfData {
  public:
    TfData(); // detaches the open and scroll handlers (ptAfterOpenScroll(false))

    TTable tUpd{true};
    TTable tIde{true};
    TTable tAge{true};
    TTable tAkt1{true};
    TTable tAkt2{true};

    // Binds files, indexes "Index1" and filters; opens nothing.
    void pDataSetIntro(const std::string& programFolder, const std::string& ignoredAgendas);
    // Sets the three filters and the LabCom caption from the ignored-agenda list.
    void pFilterSet(const std::string& ignoredAgendas);
    void ptAfterOpenScroll(bool zap);
    void tAfterOpen(TTable& table);
    void tAfterScroll(TTable& table);

    TTable& fTable(TPage page);

    // Panel 1 of the page's status bar: "RecNo / RecordCount".
    std::function<void(TPage, const std::string&)> onCounter;
    // Caption of the main window's label LabCom.
    std::function<void(const std::string&)> onLabCom;
};

// The Age<> condition for the ignored-agenda list ("#Rob#Abc" -> " Age<>'Rob' AND Age<>'Abc'");
// a quote inside a code is doubled.
std::string fIgnoredFilter(const std::string& ignoredAgendas);

} // namespace qel
