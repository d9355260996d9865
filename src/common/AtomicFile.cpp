#include "common/AtomicFile.h"

#include "common/WriteAll.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qel {

namespace fs = std::filesystem;

namespace {

// As many links as the system itself follows in one path before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

// mkstemp's pattern: the file's name, a dot and six letters or digits.
constexpr std::string_view kTempSuffix = ".XXXXXX";

// Mode of a file this program creates: table and settings files are ordinary user files.
constexpr mode_t kNewFileMode = 0644;

// The file a write to path replaces: path itself, or the end of its chain of symbolic links, so the
// links stay and their target gets the new content. Nothing when the chain cannot be followed.
std::optional<std::string> fFinalTarget(const std::string& path) {
    fs::path current = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(current, ec);
        if (status.type() == fs::file_type::not_found) return current; // a new file, or a dangling link's end
        if (ec) return std::nullopt;
        if (!fs::is_symlink(status)) return current;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) return std::nullopt;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::nullopt;
}

struct TExisting {
    mode_t mode;
    uid_t owner;
    gid_t group;
};

// A rename needs only the folder's write right, so it would replace a file the user made read-only.
// Opening the target for writing (without truncating it) asks the file itself, with the effective
// user's rights, ACLs, read-only mounts and immutable files included. Returns the file's mode and
// owner to carry over, nothing for a missing file; throws for a file that may not be written.
std::optional<TExisting> fWritableTarget(const std::string& target, const std::runtime_error& failure) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw failure;
    }
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!known) throw failure;
    return TExisting{st.st_mode, st.st_uid, st.st_gid};
}

// The new file takes the old one's owner where this user may give it (root, or a group the user is
// in) and its permission bits; special bits are not carried over. Only the mode must succeed.
bool fTakeOver(int fd, const std::optional<TExisting>& existing) {
    if (!existing) return ::fchmod(fd, kNewFileMode) == 0;
    if (::fchown(fd, existing->owner, existing->group) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), existing->group);
    return ::fchmod(fd, existing->mode & 0777) == 0;
}

bool fIsTempNameOf(std::string_view name, std::string_view target) {
    if (name.size() != target.size() + kTempSuffix.size() || !name.starts_with(target) ||
        name[target.size()] != '.')
        return false;
    for (const char c : name.substr(target.size() + 1))
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// A write that was killed leaves its temporary behind, as big as the file. The next write of the
// same file removes them: only names of this file's pattern, only regular files of this user (never
// a link, a folder or another user's file). The program runs once per folder, so no other write of
// the file is under way.
void pRemoveStaleTemporaries(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string name = target.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!fIsTempNameOf(it->path().filename().string(), name)) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(it->path().c_str());
    }
}

} // namespace

struct TAtomicFileWriter::TState {
    std::string path;
    std::string target;
    std::optional<TExisting> existing;
    std::string tmp;
    int fd = -1;
    bool ok = true;
};

TAtomicFileWriter::TAtomicFileWriter(const std::string& path) : d_(std::make_unique<TState>()) {
    d_->path = path;
    const auto target = fFinalTarget(path);
    if (!target) {
        d_->ok = false;
        return;
    }
    d_->target = *target;
    try {
        d_->existing = fWritableTarget(d_->target, std::runtime_error(path));
    } catch (const std::runtime_error&) {
        d_->ok = false;
        return;
    }
    pRemoveStaleTemporaries(d_->target);
    // The temporary lies beside the target: a rename cannot cross file systems.
    d_->tmp = d_->target + std::string(kTempSuffix);
    d_->fd = mkstemp(d_->tmp.data());
    if (d_->fd < 0) d_->ok = false;
}

TAtomicFileWriter::~TAtomicFileWriter() {
    if (d_->fd < 0) return;
    ::close(d_->fd);
    ::unlink(d_->tmp.c_str());
}

const std::string& TAtomicFileWriter::fPath() const {
    return d_->path;
}

void TAtomicFileWriter::pAppend(std::string_view bytes) {
    d_->ok = d_->ok && fWriteAll(d_->fd, bytes);
}

void TAtomicFileWriter::pCommit() {
    const std::runtime_error failure("Unable to write to " + d_->path);
    if (d_->fd < 0) throw failure;
    bool ok = d_->ok && fTakeOver(d_->fd, d_->existing);
    ok = ok && ::fsync(d_->fd) == 0;
    ok = (::close(d_->fd) == 0) && ok;
    d_->fd = -1;
    ok = ok && std::rename(d_->tmp.c_str(), d_->target.c_str()) == 0;
    if (!ok) {
        ::unlink(d_->tmp.c_str());
        throw failure;
    }
}

void pWriteFileAtomic(const std::string& path, std::string_view content) {
    TAtomicFileWriter writer(path);
    writer.pAppend(content);
    writer.pCommit();
}

} // namespace qel
