#include "install/ZipExtract.h"

#include "common/Cp852.h"
#include "common/Text.h"
#include "common/WriteAll.h"
#include "install/ZipEntryPath.h"

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace qel {

namespace fs = std::filesystem;

namespace {

// Every failure of the unpacking: its text is what the user sees after "POZOR !".
struct TUnpackError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TArchiveCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using TArchive = std::unique_ptr<zip_t, TArchiveCloser>;

struct TEntryCloser {
    void operator()(zip_file_t* zf) const { zip_fclose(zf); }
};
using TEntryReader = std::unique_ptr<zip_file_t, TEntryCloser>;

struct TPlannedEntry {
    zip_uint64_t index;
    std::string name;   // decoded, for messages
    std::string target; // full path below the folder
    bool folder;
    mode_t mode;            // creation mode of the file, narrowed by the umask when created
    std::uint64_t declared; // uncompressed size the central directory declares
};

TArchive fOpenArchive(const std::string& archive) {
    int code = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    if (!za) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw TUnpackError(text);
    }
    return TArchive(za);
}

bool fHasHighBytes(std::string_view text) {
    for (unsigned char c : text)
        if (c > 127) return true;
    return false;
}

// libzip 1.7 has no getter for the UTF-8 flag. Under ZIP_FL_ENC_STRICT it returns a flagged name
// as stored and converts any other from code page 437, which changes every byte above 127; a name
// with such bytes that comes back unchanged therefore carries the flag.
std::string fEntryName(zip_t* za, zip_uint64_t index, TCp852Decoder& cp852) {
    const char* raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    if (!raw) throw TUnpackError(zip_strerror(za));
    const std::string name = raw;
    if (!fHasHighBytes(name)) return name;
    const char* strict = zip_get_name(za, index, ZIP_FL_ENC_STRICT);
    if (strict && name == strict && fIsUtf8(name)) return name;
    return cp852.fToUtf8(name);
}

std::uint64_t fDeclaredSize(zip_t* za, zip_uint64_t index) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, index, 0, &st) != 0) throw TUnpackError(zip_strerror(za));
    // libzip always knows the size of an entry read from an archive file.
    return (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
}

std::uint64_t fSaturatingSum(std::uint64_t a, std::uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

std::string fMegabytes(std::uint64_t bytes) {
    return std::to_string(bytes / (1024 * 1024)) + " MB";
}

std::uint64_t fSystemFreeSpace(const std::string& folder) {
    std::error_code ec;
    const fs::space_info space = fs::space(folder, ec);
    if (ec) throw std::runtime_error(ec.message());
    return space.available;
}

// Everything the entries declare must fit before the first byte is written: a package that would
// fill the disk is refused whole instead of failing half-written.
void pCheckRoom(std::uint64_t declared, const std::string& folder, const TUnpackLimits& limits) {
    if (declared > limits.cap)
        throw TUnpackError("Archív je príliš veľký: rozbalený by mal " + fMegabytes(declared) +
                           ", najviac sa pripúšťa " + fMegabytes(limits.cap) + ".");
    std::uint64_t free = 0;
    try {
        free = limits.freeSpace ? limits.freeSpace(folder) : fSystemFreeSpace(folder);
    } catch (const std::exception& e) {
        throw TUnpackError("Nepodarilo sa zistiť voľné miesto na disku pre " + folder + ": " + e.what());
    }
    if (fSaturatingSum(declared, limits.margin) > free)
        throw TUnpackError("Na disku nie je dosť miesta: rozbalený archív potrebuje " + fMegabytes(declared) +
                           " a rezervu " + fMegabytes(limits.margin) + ", voľných je " + fMegabytes(free) +
                           ".");
}

std::vector<TPlannedEntry> fPlan(zip_t* za, const std::string& folder, const TUnpackLimits& limits) {
    TCp852Decoder cp852;
    TCaseInsensitivePlaces places;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    std::vector<TPlannedEntry> plan;
    plan.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    std::uint64_t declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        TPlannedEntry entry{index, fEntryName(za, index, cp852), {}, false, 0644, 0};
        if (fHasControlCharacter(entry.name))
            throw TUnpackError("Corrupted archive: the entry \"" + fControlsShown(entry.name) +
                               "\" has a control character in its name");

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, index, 0, &system, &attributes) != 0)
            throw TUnpackError(zip_strerror(za));
        const mode_t unixMode = system == ZIP_OPSYS_UNIX ? static_cast<mode_t>(attributes >> 16) : 0;
        if (S_ISLNK(unixMode))
            throw TUnpackError("Corrupted archive: the entry \"" + entry.name + "\" is a symbolic link");

        const auto path = fZipEntryPath(entry.name);
        if (!path)
            throw TUnpackError("Corrupted archive: the entry \"" + entry.name +
                               "\" leads outside the folder it is unpacked into");
        entry.folder = path->folder || S_ISDIR(unixMode);
        if (path->relative.empty() && !entry.folder)
            throw TUnpackError("Corrupted archive: the entry \"" + entry.name + "\" names no file");
        const std::string place = places.fPlace(path->relative);
        entry.target = place.empty() ? folder : folder + "/" + place;
        if (unixMode != 0) entry.mode = unixMode & 0755;
        if (!entry.folder) {
            entry.declared = fDeclaredSize(za, index);
            declared = fSaturatingSum(declared, entry.declared);
        }
        plan.push_back(std::move(entry));
    }
    pCheckRoom(declared, folder, limits);
    return plan;
}

void pCreateFolders(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) throw TUnpackError("Unable to create the folder " + path + ": " + ec.message());
}

// The unpacking runs on a worker thread: std::strerror is not safe there.
std::string fSystemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::generic_category().message(errno);
}

// A new file beside the entry's place, created by this unpacking (never one found there).
class TTemporaryFile {
  public:
    // mode is narrowed by the umask as the file is created.
    TTemporaryFile(const std::string& target, mode_t mode) {
        const std::string base = fs::path(target).parent_path().string() + "/.qel-unpack-";
        for (unsigned attempt = 0; fd_ < 0; ++attempt) {
            path_ = base + std::to_string(::getpid()) + "-" + std::to_string(attempt);
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd_ < 0 && (errno != EEXIST || attempt > 1000))
                throw TUnpackError(fSystemError("Unable to create a file in", base));
        }
    }
    ~TTemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    void pWrite(const char* data, std::size_t size, const std::string& target) {
        if (!fWriteAll(fd_, std::string_view(data, size)))
            throw TUnpackError(fSystemError("Unable to write", target));
    }

    void pCommit(const std::string& target) {
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) throw TUnpackError(fSystemError("Unable to write", target));
        if (std::rename(path_.c_str(), target.c_str()) != 0)
            throw TUnpackError(fSystemError("Unable to write", target));
        path_.clear();
    }

  private:
    std::string path_;
    int fd_ = -1;
};

void pExtractFile(zip_t* za, const TPlannedEntry& entry, std::vector<char>& buffer) {
    pCreateFolders(fs::path(entry.target).parent_path().string());
    TEntryReader reader(zip_fopen_index(za, entry.index, 0));
    if (!reader) throw TUnpackError(std::string(zip_strerror(za)) + " (" + entry.name + ")");

    TTemporaryFile file(entry.target, entry.mode);
    std::uint64_t left = entry.declared;
    for (;;) {
        // One byte past the declared size is enough to tell an entry that holds more: an inflated
        // stream is not trusted to end where its header says.
        const std::uint64_t wanted = std::min<std::uint64_t>(buffer.size(), left + 1);
        const zip_int64_t got = zip_fread(reader.get(), buffer.data(), wanted);
        if (got < 0)
            throw TUnpackError(std::string(zip_file_strerror(reader.get())) + " (" + entry.name + ")");
        if (got == 0) break;
        if (static_cast<std::uint64_t>(got) > left)
            throw TUnpackError("Corrupted archive: the entry \"" + entry.name + "\" holds more than the " +
                               std::to_string(entry.declared) + " bytes it declares");
        left -= static_cast<std::uint64_t>(got);
        file.pWrite(buffer.data(), static_cast<std::size_t>(got), entry.target);
    }
    // libzip 1.7 compares neither end with the declared size, only the CRC, which a short entry
    // can match.
    if (left != 0)
        throw TUnpackError("Corrupted archive: the entry \"" + entry.name + "\" holds fewer than the " +
                           std::to_string(entry.declared) + " bytes it declares");
    // Reaching the end made libzip compare the CRC; only now is the content known to be whole.
    file.pCommit(entry.target);
}

} // namespace

TZipExtractResult fZipExtractAll(const std::string& archive, const std::string& folder,
                                 const TUnpackProgress& progress, const TUnpackLimits& limits) {
    try {
        const TArchive za = fOpenArchive(archive);
        const std::vector<TPlannedEntry> plan = fPlan(za.get(), folder, limits);
        if (progress) progress(0, plan.size());
        std::vector<char> buffer(256 * 1024);
        std::uint64_t done = 0;
        for (const TPlannedEntry& entry : plan) {
            if (entry.folder)
                pCreateFolders(entry.target);
            else
                pExtractFile(za.get(), entry, buffer);
            if (progress) progress(++done, plan.size());
        }
        return {true, {}};
    } catch (const std::exception& e) {
        return {false, e.what()};
    }
}

} // namespace qel
