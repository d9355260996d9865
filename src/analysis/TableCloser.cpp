#include "analysis/TableCloser.h"

#include <exception>
#include <utility>

namespace qel {

void pStepTablesOpen(const std::string& programFolder, TTable& age, TTable& ide, TTable& upd) {
    for (auto [table, name] :
         {std::pair{&age, "dat_age.xml"}, {&ide, "dat_ide.xml"}, {&upd, "dat_upd.xml"}}) {
        if (table->Active()) continue;
        table->setFileName(programFolder + name);
        table->Open();
    }
}

std::vector<TTable*> fStepTablesOwned(TTable& age, TCatalogueTables& own, const TCatalogueTables* shared) {
    if (shared) return {&age};
    return {&age, &own.ide, &own.upd};
}

TTableCloser::TTableCloser(std::initializer_list<TTable*> tables) : tables_(tables) {}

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

} // namespace qel
