// Hostile executables for the version-resource reader, on the product's path: the bytes become a
// file that fFileVersionInfo reads through its read cache. It must stay inside the file, give values
// only with the status that promises them, and agree with the same reader over the bytes in memory.
#include "analysis/ByteSource.h"
#include "analysis/PeVersion.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// One memory-backed file for the whole run: no disk traffic per input.
int fImageFile() {
    static const int fd = ::memfd_create("pe_fuzz.exe", MFD_CLOEXEC);
    if (fd < 0) __builtin_trap();
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = fImageFile();
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        __builtin_trap();
    std::string version, datum;
    const int status = qel::fFileVersionInfo("/proc/self/fd/" + std::to_string(fd), version, datum);
    if (status < qel::kVersionAll || status > qel::kVersionNoResource) __builtin_trap();
    if (status == qel::kVersionNoResource && !(version.empty() && datum.empty())) __builtin_trap();
    if (status == qel::kVersionValueMissing && !datum.empty()) __builtin_trap();

    std::string memoryVersion, memoryDatum;
    const int memoryStatus =
        qel::fImageVersionInfo(qel::TMemorySource(data, size), memoryVersion, memoryDatum);
    if (memoryStatus != status || memoryVersion != version || memoryDatum != datum) __builtin_trap();
    return 0;
}
