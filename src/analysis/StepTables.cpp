/*
 * Binds each step to borrowed or own catalogue tables and gives the closer only those the step
 * owns.
 */
#include "analysis/StepTables.h"

#include <utility>
#include <vector>

namespace qel {

TStepTables::TStepTables(TCatalogueTables* shared)
    : ide(shared ? shared->ide : own_.ide), upd(shared ? shared->upd : own_.upd),
      closer_(shared ? std::vector<TTable*>{&age} : std::vector<TTable*>{&age, &own_.ide, &own_.upd}) {}

void TStepTables::pOpen(const std::string& programFolder) {
    for (auto [table, name] :
         {std::pair{&age, "dat_age.xml"}, {&ide, "dat_ide.xml"}, {&upd, "dat_upd.xml"}}) {
        if (table->Active()) continue;
        // Joined without a separator, so programFolder must already end in one.
        table->setFileName(programFolder + name);
        table->Open();
    }
}

} // namespace qel
