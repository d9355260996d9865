#include "analysis/TableCloser.h"

#include <exception>

namespace qel {

void pStepTablesOpen(const std::string& programFolder, TTable& age, TTable& ide, TTable& upd) {
    age.setFileName(programFolder + "dat_age.xml");
    ide.setFileName(programFolder + "dat_ide.xml");
    upd.setFileName(programFolder + "dat_upd.xml");
    age.Open();
    ide.Open();
    upd.Open();
}

TTableCloser::TTableCloser(std::initializer_list<TTable*> tables) : tables_(tables) {}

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
