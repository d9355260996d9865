#pragma once
// Closing a group of tables on every path, so that what was posted is written back.
#include "catalogue/Table.h"

#include <vector>

namespace qel {

class TTableCloser {
  public:
    explicit TTableCloser(std::vector<TTable*> tables);
    // Closes what is still open; an error here cannot be reported any more, the step has already
    // failed on the way that brought it here.
    ~TTableCloser();
    TTableCloser(const TTableCloser&) = delete;
    TTableCloser& operator=(const TTableCloser&) = delete;

    // Closes every table, the later ones also after an earlier one failed; raises the first error.
    void pCloseAll();

  private:
    std::vector<TTable*> tables_;
};

} // namespace qel
