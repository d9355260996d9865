#pragma once
// Makes libxml2 run out of memory on purpose: while an instance lives, the allocation numbered
// failFrom (counted from 1) and every later one through libxml2's allocator fail, as under a memory
// cap. Frees always work. One instance at a time, on one thread.
#include <cstddef>

namespace qel::test {

class TXmlAllocationFailure {
  public:
    explicit TXmlAllocationFailure(std::size_t failFrom);
    ~TXmlAllocationFailure();
    TXmlAllocationFailure(const TXmlAllocationFailure&) = delete;
    TXmlAllocationFailure& operator=(const TXmlAllocationFailure&) = delete;

    // Whether some allocation was refused; false means the work ran with fewer allocations.
    bool triggered() const;
};

} // namespace qel::test
