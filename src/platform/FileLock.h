#pragma once
// An exclusive lock on a file that every process of the machine sees (flock), whatever runtime
// folder or session it has. Taken without waiting, held as long as the object, and released by
// the system when the process ends in any way, so an abnormal end never leaves it held.
//
// The descriptor is close-on-exec: no program this process starts (a browser opened for a link, a
// setup) keeps the lock by accident after this process has let it go.
#include <memory>
#include <string>
#include <string_view>

namespace qel {

class TFileLock {
  public:
    enum class TTry {
        Taken,  // lock is set
        Busy,   // another holder has it
        Failed, // the file cannot be opened or locked; error says why
    };
    // Opens path (made with mode 0666 less the umask when missing; a symbolic link is refused, so a
    // link planted under the name cannot make us create or lock a file elsewhere) and tries once
    // to lock it. The file stays in place when the lock is released: removing it would let a
    // later taker lock another file of the same name than a holder that opened it before.
    static TTry fTryTake(const std::string& path, std::unique_ptr<TFileLock>& lock, std::string& error);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // The file's content (the first 4 KiB), for a note its holders leave to each other.
    std::string fRead() const;
    // Replaces the content in place (the lock belongs to this file, so it is never renamed over).
    // False when it cannot be written (a file of another user opened for reading only).
    bool fReplace(std::string_view content);

  private:
    explicit TFileLock(int fd) : fd_(fd) {}
    int fd_;
};

} // namespace qel
