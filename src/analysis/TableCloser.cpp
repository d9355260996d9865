/*
 * Closes tables in list order through plain pointers, so the tables must outlive the closer.
 */
#include "analysis/TableCloser.h"

#include <exception>
#include <utility>

namespace qel {

TTableCloser::TTableCloser(std::vector<TTable*> tables) : tables_(std::move(tables)) {}

TTableCloser::~TTableCloser() {
    for (TTable* table : tables_) {
        // An exception leaving a destructor would end the program, so each is swallowed here.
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
