#include "analysis/TableCloser.h"

#include <exception>
#include <utility>

namespace qel {

TTableCloser::TTableCloser(std::vector<TTable*> tables) : tables_(std::move(tables)) {}

TTableCloser::~TTableCloser() {
    for (TTable* table : tables_) {
        try {
            table->Close();
        } catch (...) {
        }
    }
}

void TTableCloser::pCloseAll() {
    std::exception_ptr first;
    for (TTable* table : tables_) {
        try {
            table->Close();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

TStepTables::TStepTables(TCatalogueTables* shared)
    : ide(shared ? shared->ide : own_.ide), upd(shared ? shared->upd : own_.upd),
      closer_(shared ? std::vector<TTable*>{&age} : std::vector<TTable*>{&age, &own_.ide, &own_.upd}) {}

void TStepTables::pOpen(const std::string& programFolder) {
    for (auto [table, name] :
         {std::pair{&age, "dat_age.xml"}, {&ide, "dat_ide.xml"}, {&upd, "dat_upd.xml"}}) {
        if (table->Active()) continue;
        table->setFileName(programFolder + name);
        table->Open();
    }
}

} // namespace qel
