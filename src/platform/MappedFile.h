#pragma once
// A file's bytes mapped read-only: pages are read as they are touched, so a large file can be handed
// whole to a one-shot function without a copy of it in memory.
//
// The file must not shrink while it is mapped (a touched page past its new end is a fault): map only
// files of this program's own work folder.
#include <cstddef>
#include <string>
#include <string_view>

namespace qel {

class TMappedFile {
  public:
    // Throws std::runtime_error naming path when it cannot be opened or mapped.
    explicit TMappedFile(const std::string& path);
    ~TMappedFile();
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    // Empty for an empty file.
    std::string_view fBytes() const { return {static_cast<const char*>(view_), size_}; }

  private:
    void* view_ = nullptr;
    std::size_t size_ = 0;
#ifdef _WIN32
    void* mapping_ = nullptr;
#endif
};

} // namespace qel
