/*
 * Decides whether a link may show a local file, and reads such a page as UTF-8. The target is
 * resolved and compared with two pages of the program folder and with the work folder, which are
 * resolved too, since unresolved spellings of one place would not match. The reader does not
 * repeat that decision, so a caller has to ask first.
 */
#include "install/ViewablePage.h"

#include "common/RegularFileRead.h"
#include "install/HtmlDecode.h"
#include "install/NotesFetch.h"
#include "install/NotesPage.h"
#include "install/WorkFolder.h"

#include <filesystem>
#include <system_error>

namespace qel {

namespace {

namespace fs = std::filesystem;

// path with its folder's links resolved and "." and ".." taken out; its own name kept as it is.
std::optional<fs::path> fResolved(const fs::path& path) {
    std::error_code ec;
    const fs::path normal = path.lexically_normal();
    if (!normal.is_absolute() || !normal.has_filename()) return std::nullopt;
    const fs::path folder = fs::weakly_canonical(normal.parent_path(), ec);
    if (ec) return std::nullopt;
    return folder / normal.filename();
}

// The notes error page that fErrorPageShow writes.
std::string fErrorPagePath(const std::string& programFolder) {
    return programFolder + "qel_ver_err.html";
}

bool fInside(const fs::path& path, const fs::path& folder) {
    // Compared by whole path elements: for the folder /w/T, /w/T/a gives "a" and passes, while
    // /w/T2/a gives "../T2/a" and fails.
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

} // namespace

bool fViewableLocalPath(const std::string& programFolder, const std::string& path) {
    if (programFolder.empty()) return false;
    const std::optional<fs::path> target = fResolved(path);
    if (!target) return false;
    // The target holds a value here, so an own page that cannot be resolved compares unequal.
    for (const std::string& own : {fNotesPagePath(programFolder), fErrorPagePath(programFolder)})
        if (fResolved(own) == target) return true;
    std::error_code ec;
    const fs::path work =
        fs::weakly_canonical(fs::path(fInstallWorkFolder(programFolder)).lexically_normal(), ec);
    return !ec && fInside(*target, work);
}

std::optional<std::string> fViewablePageRead(const std::string& path) {
    std::optional<std::string> bytes = fRegularFileRead(path, kNotesPageCap);
    if (!bytes) return std::nullopt;
    return fDecodeAs(*bytes, "windows-1250");
}

} // namespace qel
