#pragma once
// A download lands in a part file and becomes dest only once it is whole, so a broken transfer
// never leaves a file that looks like the package.
//
// The file is not flushed to disk before it becomes dest: the package lives only until this
// installation has unpacked it (the work folder is emptied before every installation, so nothing
// reads it after a crash), and unpacking checks every entry against its CRC.
#include <cstdint>
#include <string>
#include <string_view>

namespace qel {

class TPartFile {
  public:
    // Creates (or empties) dest + ".part", removed again unless committed. Throws
    // std::runtime_error("Unable to write to " + that path) when it cannot.
    explicit TPartFile(std::string dest);
    // Opens part, made if missing, without emptying it; what it holds stays when it is not
    // committed, so a later attempt can continue it. pStartAt says where the body goes.
    TPartFile(std::string dest, std::string part);
    // Removes the part file unless it was committed or is kept.
    ~TPartFile();
    TPartFile(const TPartFile&) = delete;
    TPartFile& operator=(const TPartFile&) = delete;

    // Keeps the first kept bytes and writes after them (0: starts the file over). Throws as the
    // constructor does, also when the file holds fewer bytes.
    void pStartAt(std::int64_t kept);
    // Appends bytes; throws as the constructor does.
    void pWrite(std::string_view bytes);
    // Closes the part file and renames it to dest, replacing an old dest; throws as the constructor
    // does, and the part file is then removed.
    void pCommit();

  private:
    void pOpen(int flags);
    [[noreturn]] void pFail();
    std::string dest_;
    std::string part_;
    bool kept_ = false;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace qel
