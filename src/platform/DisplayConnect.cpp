#include "platform/DisplayConnect.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace qel {

#ifdef _WIN32

bool fXDisplayConnects() {
    return false;
}

bool fWaylandDisplayConnects() {
    return false;
}

#else

namespace {

// A library opened for one question and closed again; the symbols' signatures are the libraries'
// stable C interfaces, declared here so that building needs no development headers.
class TClientLibrary {
  public:
    explicit TClientLibrary(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}
    ~TClientLibrary() {
        if (handle_) dlclose(handle_);
    }
    TClientLibrary(const TClientLibrary&) = delete;
    TClientLibrary& operator=(const TClientLibrary&) = delete;

    template <typename TFunction> TFunction* fSymbol(const char* name) const {
        return handle_ ? reinterpret_cast<TFunction*>(dlsym(handle_, name)) : nullptr;
    }

  private:
    void* handle_;
};

} // namespace

bool fXDisplayConnects() {
    const TClientLibrary xcb("libxcb.so.1");
    using TConnect = void*(const char*, int*);
    using TError = int(void*);
    using TDisconnect = void(void*);
    auto* connect = xcb.fSymbol<TConnect>("xcb_connect");
    auto* error = xcb.fSymbol<TError>("xcb_connection_has_error");
    auto* disconnect = xcb.fSymbol<TDisconnect>("xcb_disconnect");
    if (!connect || !error || !disconnect) return false;
    // xcb_connect never returns null: a failed connection is an error object that must be freed too.
    void* connection = connect(nullptr, nullptr);
    const bool connected = error(connection) == 0;
    disconnect(connection);
    return connected;
}

bool fWaylandDisplayConnects() {
    const TClientLibrary wayland("libwayland-client.so.0");
    using TConnect = void*(const char*);
    using TDisconnect = void(void*);
    auto* connect = wayland.fSymbol<TConnect>("wl_display_connect");
    auto* disconnect = wayland.fSymbol<TDisconnect>("wl_display_disconnect");
    if (!connect || !disconnect) return false;
    void* display = connect(nullptr);
    if (!display) return false;
    disconnect(display);
    return true;
}

#endif

} // namespace qel
