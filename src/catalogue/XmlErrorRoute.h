#pragma once
// Routes this thread's libxml2 errors (also those of the encoding layer, which bypass the parser
// context and would otherwise be printed on stderr) to one handler while it lives, then restores
// the previous handler.
#include <libxml/xmlerror.h>

namespace qel {

class TXmlErrorRoute {
  public:
    TXmlErrorRoute(void* context, xmlStructuredErrorFunc handler)
        : oldHandler_(xmlStructuredError), oldContext_(xmlStructuredErrorContext) {
        xmlSetStructuredErrorFunc(context, handler);
    }
    ~TXmlErrorRoute() { xmlSetStructuredErrorFunc(oldContext_, oldHandler_); }
    TXmlErrorRoute(const TXmlErrorRoute&) = delete;
    TXmlErrorRoute& operator=(const TXmlErrorRoute&) = delete;

  private:
    xmlStructuredErrorFunc oldHandler_;
    void* oldContext_;
};

} // namespace qel
