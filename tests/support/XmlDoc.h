#pragma once
// Ownership of a libxml2 document tree.
#include <libxml/tree.h>

#include <memory>

namespace qel {

struct TXmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using TXmlDoc = std::unique_ptr<xmlDoc, TXmlDocFree>;

} // namespace qel
