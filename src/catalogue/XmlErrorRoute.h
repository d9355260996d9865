#pragma once
// Routes this thread's libxml2 errors (also those of the encoding layer, which bypass the parser
// context and would otherwise be printed on stderr) to one handler while it lives, then restores
// the previous handler. The parser's unstructured messages (such as the one it prints when it
// halts after an encoding error) only repeat a routed error and are dropped meanwhile.
#include <libxml/xmlerror.h>

namespace qel {

class TXmlErrorRoute {
  public:
    TXmlErrorRoute(void* context, xmlStructuredErrorFunc handler)
        : oldHandler_(xmlStructuredError), oldContext_(xmlStructuredErrorContext),
          oldGeneric_(xmlGenericError), oldGenericContext_(xmlGenericErrorContext) {
        xmlSetStructuredErrorFunc(context, handler);
        xmlSetGenericErrorFunc(nullptr, &pGenericDrop);
    }
    ~TXmlErrorRoute() {
        xmlSetStructuredErrorFunc(oldContext_, oldHandler_);
        xmlSetGenericErrorFunc(oldGenericContext_, oldGeneric_);
    }
    TXmlErrorRoute(const TXmlErrorRoute&) = delete;
    TXmlErrorRoute& operator=(const TXmlErrorRoute&) = delete;

  private:
    static void pGenericDrop(void*, const char*, ...) {}

    xmlStructuredErrorFunc oldHandler_;
    void* oldContext_;
    xmlGenericErrorFunc oldGeneric_;
    void* oldGenericContext_;
};

} // namespace qel
