#pragma once
// A download lands in dest + ".part" and becomes dest only once it is whole, so a broken transfer
// never leaves a file that looks like the package.
//
// The file is not flushed to disk before it becomes dest: the package lives only until this
// installation has unpacked it (the work folder is emptied before every installation, so nothing
// reads it after a crash), and unpacking checks every entry against its CRC.
#include <string>
#include <string_view>

namespace qel {

class TPartFile {
  public:
    // Creates (or empties) dest + ".part". Throws std::runtime_error("Unable to write to " + that
    // path) when it cannot.
    explicit TPartFile(std::string dest);
    // Removes the part file unless it was committed.
    ~TPartFile();
    TPartFile(const TPartFile&) = delete;
    TPartFile& operator=(const TPartFile&) = delete;

    // Appends bytes; throws as the constructor does.
    void pWrite(std::string_view bytes);
    // Closes the part file and renames it to dest, replacing an old dest; throws as the constructor
    // does, and the part file is then removed.
    void pCommit();

    const std::string& fPartPath() const { return part_; }

  private:
    [[noreturn]] void pFail();
    std::string dest_;
    std::string part_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace qel
