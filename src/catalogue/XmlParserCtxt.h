#pragma once
// Ownership of a libxml2 parser context of a streaming reader.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace qel {

struct TXmlParserCtxtFree {
    void operator()(xmlParserCtxt* ctxt) const {
        // A SAX reader builds no tree; the document holds only what the parser needs of its own
        // (the DTD and its entities).
        if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
        ctxt->myDoc = nullptr;
        xmlFreeParserCtxt(ctxt);
    }
};
using TXmlParserCtxt = std::unique_ptr<xmlParserCtxt, TXmlParserCtxtFree>;

} // namespace qel
