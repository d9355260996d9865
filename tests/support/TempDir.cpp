/*
 * Owns a uniquely named folder for the lifetime of the object and reaches files in it by relative
 * paths. Failing to create the folder, or to open a file for reading, throws, while the cleanup
 * ignores errors.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qel::test {

TTempDir::TTempDir() {
    // mkdtemp replaces the six X in this very buffer, so path_ can be taken from it only after the
    // call.
    std::string tmpl = (std::filesystem::temp_directory_path() / "qelupd-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = tmpl;
}

TTempDir::~TTempDir() {
    std::error_code ec;
    // A test may have taken rights away from the folder, and without them its entries could not be
    // removed. The error code keeps the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TTempDir::write(const std::string& relative, const std::string& bytes) const {
    const auto full = path_ / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + full.string());
    return full.string();
}

std::string TTempDir::read(const std::string& relative) const {
    return fReadFile(path_ / relative);
}

bool TTempDir::exists(const std::string& relative) const {
    return std::filesystem::exists(path_ / relative);
}

std::string fReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string fFixturePath(const std::string& relative) {
    return std::string(QEL_FIXTURES_DIR) + "/" + relative;
}

} // namespace qel::test
