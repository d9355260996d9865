/*
 * Maps a whole file for reading, with one implementation for Windows and one for POSIX systems.
 * Both constructors open the file, take its size, map it and close the file again, so that only
 * the mapping is left for the destructor. An empty file is never mapped and keeps a null view with
 * size 0. A constructor that throws gets no destructor call, so each failure path releases what it
 * holds before pFail.
 */
#include "platform/MappedFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qel {

namespace {

[[noreturn]] void pFail(const std::string& path, const std::string& reason) {
    throw std::runtime_error("The file " + path + " cannot be read: " + reason);
}

} // namespace

#ifdef _WIN32

TMappedFile::TMappedFile(const std::string& path) {
    // The first call only measures. The length -1 makes the count include the terminating null, so
    // "a" gives 2; 0 means the conversion failed.
    const int wide = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring name(wide > 0 ? static_cast<std::size_t>(wide) : 1u, L'\0');
    if (wide <= 0 || MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, name.data(), wide) != wide)
        pFail(path, "not a UTF-8 path");
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) pFail(path, "error " + std::to_string(GetLastError()));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) ||
        static_cast<std::uint64_t>(size.QuadPart) > std::numeric_limits<std::size_t>::max()) {
        CloseHandle(file);
        pFail(path, "its size is out of reach");
    }
    size_ = static_cast<std::size_t>(size.QuadPart);
    // A mapping of an empty file is refused; its bytes are the empty view.
    if (size_ != 0) {
        mapping_ = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        view_ = mapping_ ? MapViewOfFile(static_cast<HANDLE>(mapping_), FILE_MAP_READ, 0, 0, 0) : nullptr;
    }
    // Taken before CloseHandle, which may overwrite the last error. It is only used when the
    // mapping failed.
    const DWORD error = GetLastError();
    // The mapping keeps the file open.
    CloseHandle(file);
    if (size_ != 0 && !view_) {
        if (mapping_) CloseHandle(static_cast<HANDLE>(mapping_));
        pFail(path, "error " + std::to_string(error));
    }
}

TMappedFile::~TMappedFile() {
    // The view goes first, then the mapping object it was made from.
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(static_cast<HANDLE>(mapping_));
}

#else

TMappedFile::TMappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) pFail(path, std::strerror(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        // Saved because close may change errno before the message is built.
        const int error = errno;
        ::close(fd);
        pFail(path, std::strerror(error));
    }
    // Only a regular file has an st_size that states how many bytes there are to map; a folder,
    // for one, can be opened read-only as well.
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        pFail(path, "not a regular file");
    }
    size_ = static_cast<std::size_t>(status.st_size);
    // mmap refuses a length of 0; an empty file's bytes are the empty view.
    if (size_ != 0) {
        void* view = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        const int error = errno;
        if (view == MAP_FAILED) {
            ::close(fd);
            pFail(path, std::strerror(error));
        }
        view_ = view;
        // Read front to back, once.
        ::madvise(view_, size_, MADV_SEQUENTIAL);
    }
    // The mapping keeps its own reference to the file.
    ::close(fd);
}

TMappedFile::~TMappedFile() {
    if (view_) ::munmap(view_, size_);
}

#endif

} // namespace qel
