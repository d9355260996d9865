#include "platform/LibraryOnDemand.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace qel {

void* TLibraryOnDemand::fSymbol(const char* name) {
#ifdef _WIN32
    std::call_once(loaded_, [this] { handle_ = reinterpret_cast<void*>(LoadLibraryA(soname_)); });
    return handle_ ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)) : nullptr;
#else
    // Local: its symbols must not take the place of another library's of the same name.
    std::call_once(loaded_, [this] { handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL); });
    return handle_ ? dlsym(handle_, name) : nullptr;
#endif
}

} // namespace qel
