#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace qel {

// Writes the whole content to a temporary file in the same folder, flushes it to disk and renames
// it over path, so readers see either the old or the new file, never half of one.
// An existing file that this user may not write is left as it is, although the folder would allow
// the rename. A replaced file keeps its permission bits (and its owner where this user may set it);
// a symbolic link is followed to its final target, which is replaced, and the link stays. Throws
// std::runtime_error("Unable to write to " + path) on any failure; the temporary is removed.
void pWriteFileAtomic(const std::string& path, std::string_view content);

// The same for content made piece by piece, so that a large file is never held whole: each piece
// goes to the temporary file as it comes. Nothing raises before pCommit, which raises "Unable to
// write to " + path for any failure on the way (a caller reports in its own order); a writer
// destroyed without a successful pCommit removes its temporary and leaves the old file.
class TAtomicFileWriter {
  public:
    explicit TAtomicFileWriter(const std::string& path);
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    const std::string& fPath() const;
    void pAppend(std::string_view bytes);
    void pCommit();

  private:
    struct TState;
    std::unique_ptr<TState> d_;
};

} // namespace qel
