// Hostile update packages for the unpacking step: whatever the archive holds, nothing may be
// written beside the work folder, no temporary file may stay, no symbolic link may appear, no file
// may pass the room the disk has, and a failure must say why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "install/ZipExtract.h"

namespace {

namespace fs = std::filesystem;

// One folder for the whole run, removed when the fuzzer exits; the path is never destroyed, so
// the exit handler can still read it.
const fs::path& fBase() {
    static const fs::path* const base = [] {
        std::string tmpl = (fs::temp_directory_path() / "qel-zip-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        auto* path = new fs::path(tmpl);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fBase(), ec);
        });
        return path;
    }();
    return *base;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path archive = fBase() / "package.zip";
    const fs::path work = fBase() / "work";
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fs::create_directory(work);

    // A small disk, so that an input that inflates far is refused instead of filling the real one.
    qel::TUnpackLimits limits;
    limits.margin = 0;
    limits.freeSpace = [](const std::string&) { return std::uint64_t{64} << 20; };
    const qel::TZipExtractResult result = qel::fZipExtractAll(archive.string(), work.string(), {}, limits);
    if (!result.ok && result.error.empty()) __builtin_trap();

    for (const auto& entry : fs::directory_iterator(fBase()))
        if (entry.path() != archive && entry.path() != work) __builtin_trap();
    // The unpacking names its temporary files after the process; entries cannot guess that.
    static const std::string temporary = ".qel-unpack-" + std::to_string(::getpid()) + "-";
    std::uintmax_t written = 0;
    for (const auto& entry : fs::recursive_directory_iterator(work)) {
        if (entry.is_symlink()) __builtin_trap();
        if (entry.is_regular_file()) written += entry.file_size();
        if (entry.path().filename().string().starts_with(temporary)) __builtin_trap();
    }
    if (written > limits.freeSpace(work.string())) __builtin_trap();
    fs::remove_all(work);
    return 0;
}
