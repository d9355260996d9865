/*
 * Swaps libxml2's allocation functions for ones that count calls and return null from a chosen
 * call on. The constructor saves the current functions and resets the counters, the replacements
 * ask fRefused, and the destructor puts the saved functions back. The state is in unguarded
 * globals, as the callbacks carry no user pointer.
 */
#include "support/XmlAllocationFailure.h"

#include <libxml/xmlmemory.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace qel::test {

namespace {

std::size_t gCount = 0;
// Zero stands for no live instance, which is how the constructor detects a second one.
std::size_t gFailFrom = 0;
bool gTriggered = false;

xmlFreeFunc gOldFree = nullptr;
xmlMallocFunc gOldMalloc = nullptr;
xmlReallocFunc gOldRealloc = nullptr;
xmlStrdupFunc gOldStrdup = nullptr;

bool fRefused() {
    // With gFailFrom 3, calls 1 and 2 succeed and call 3 and later ones are refused.
    if (++gCount < gFailFrom) return false;
    gTriggered = true;
    return true;
}

void* fMalloc(std::size_t size) {
    return fRefused() ? nullptr : std::malloc(size);
}

void* fRealloc(void* block, std::size_t size) {
    // A refusal leaves the old block valid and still owned by the caller, as a failing realloc
    // does.
    return fRefused() ? nullptr : std::realloc(block, size);
}

char* fStrdup(const char* text) {
    if (fRefused()) return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(size));
    if (copy) std::memcpy(copy, text, size);
    return copy;
}

} // namespace

TXmlAllocationFailure::TXmlAllocationFailure(std::size_t failFrom) {
    if (gFailFrom != 0) throw std::logic_error("only one TXmlAllocationFailure at a time");
    xmlMemGet(&gOldFree, &gOldMalloc, &gOldRealloc, &gOldStrdup);
    gCount = 0;
    gFailFrom = failFrom;
    gTriggered = false;
    // libxml2's own allocator is the C library's, so blocks cross between the two sets freely.
    xmlMemSetup(std::free, fMalloc, fRealloc, fStrdup);
}

TXmlAllocationFailure::~TXmlAllocationFailure() {
    xmlMemSetup(gOldFree, gOldMalloc, gOldRealloc, gOldStrdup);
    gFailFrom = 0;
}

bool TXmlAllocationFailure::triggered() const {
    return gTriggered;
}

} // namespace qel::test
