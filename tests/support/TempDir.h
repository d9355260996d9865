#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end.
#include <filesystem>
#include <string>

namespace qel::test {

class TTempDir {
  public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as a string ending with "/", the form the program folder takes.
    std::string folder() const { return path_.string() + "/"; }

    // Writes bytes to a file below the folder, creating parent folders; returns its full path.
    std::string write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;

  private:
    std::filesystem::path path_;
};

std::string fReadFile(const std::filesystem::path& path);
std::string fFixturePath(const std::string& relative);

} // namespace qel::test
