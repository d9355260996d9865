#pragma once
// A shared library loaded the first time one of its functions is asked for, and kept for the
// process's life. The window's start does not pay for libraries that only an installation needs.
#include <mutex>

namespace qel {

class TLibraryOnDemand {
  public:
    // soname: the library's run-time name, e.g. "libcurl.so.4".
    explicit TLibraryOnDemand(const char* soname) : soname_(soname) {}
    TLibraryOnDemand(const TLibraryOnDemand&) = delete;
    TLibraryOnDemand& operator=(const TLibraryOnDemand&) = delete;

    // The function's address, or null when the library or the function is missing. Thread-safe.
    template <typename TFunction> TFunction* fFunction(const char* name) {
        return reinterpret_cast<TFunction*>(fSymbol(name));
    }

  private:
    void* fSymbol(const char* name);

    const char* soname_;
    std::once_flag loaded_;
    void* handle_ = nullptr;
};

} // namespace qel
