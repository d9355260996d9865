#pragma once
// The first error libxml2 raised while reading a document: the later ones mostly follow from it and
// say less.
#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>

#include <string>

namespace qel {

#if LIBXML_VERSION >= 21200
using TXmlErrorArg = const xmlError*;
#else
using TXmlErrorArg = xmlError*;
#endif

struct TXmlFirstError {
    // Errors below this level are passed over.
    xmlErrorLevel minimum = XML_ERR_ERROR;
    bool seen = false;
    // Set by any fatal error and by running out of memory, which libxml2 raises as a plain error and
    // answers by stopping the parse, so that it hands back the part of the document read so far as
    // if it were the whole.
    bool failed = false;
    // Without its line breaks at the ends; empty when libxml2 had no memory left for it.
    std::string message;
    int line = 0;
    int column = 0;

    void pKeep(TXmlErrorArg error);
};

// An xmlStructuredErrorFunc for a TXmlErrorRoute whose context is a TXmlFirstError.
void pXmlFirstErrorKeep(void* first, TXmlErrorArg error);

} // namespace qel
