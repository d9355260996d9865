/*
 * Turns a link's ending into a one-letter code, comparing what follows the last dot with three
 * extensions.
 */
#include "install/NotesLink.h"

#include "common/CaseFold.h"

namespace qel {

std::string fLinkTrailCode(std::string_view url) {
    const std::size_t dot = url.rfind('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view extension = url.substr(dot);
    // In dir.zip\readme the last dot belongs to a folder, not the file.
    if (extension.find_first_of("\\:") != std::string_view::npos) return {};
    if (fSameIgnoringCase(extension, ".pdf")) return "p";
    if (fSameIgnoringCase(extension, ".txt")) return "t";
    if (fSameIgnoringCase(extension, ".zip")) return "z";
    return {};
}

} // namespace qel
