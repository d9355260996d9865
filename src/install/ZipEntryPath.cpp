/*
 * Turns the entry names of an archive into relative paths, refusing names that begin at a root or
 * drive or climb above their start. It also finds and masks control characters, and gives names
 * that differ only in letter case one spelling. The functions on names keep no state; the place
 * map remembers, so its answers depend on the order in which names are asked.
 */
#include "install/ZipEntryPath.h"

#include "common/CaseFold.h"

#include <vector>

namespace qel {

namespace {

bool fIsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool fHasDriveLetter(std::string_view name) {
    if (name.size() < 2 || name[1] != ':') return false;
    const char c = name[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Bytes of the control character at the start of text, 0 when it starts with none. C1 controls
// are U+0080 to U+009F, in UTF-8 0xC2 followed by 0x80 to 0x9F.
std::size_t fControlAt(std::string_view text) {
    // The first byte is read unchecked, so text must not be empty; both loops below keep to that,
    // as i stays below the size.
    const auto c = static_cast<unsigned char>(text[0]);
    if (c < 0x20 || c == 0x7F) return 1;
    if (c == 0xC2 && text.size() > 1) {
        const auto next = static_cast<unsigned char>(text[1]);
        if (next >= 0x80 && next <= 0x9F) return 2;
    }
    return 0;
}

} // namespace

std::optional<TZipEntryPath> fZipEntryPath(std::string_view name) {
    if (name.empty() || fIsSeparator(name.front()) || fHasDriveLetter(name)) return std::nullopt;

    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The index runs one past the end, so that the last part is closed without a separator behind
    // it.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !fIsSeparator(name[i])) continue;
        const std::string_view part = name.substr(start, i - start);
        start = i + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            // So "a/../b" gives "b", while "a/../../b" is refused because no part is left to take
            // off.
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
    }

    TZipEntryPath path;
    path.folder = fIsSeparator(name.back());
    // A name such as "." or "a/.." leaves no parts and gives an empty relative path, which is not
    // a refusal.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) path.relative += '/';
        path.relative += parts[i];
    }
    return path;
}

bool fHasControlCharacter(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i)
        if (fControlAt(name.substr(i)) != 0) return true;
    return false;
}

std::string fControlsShown(std::string_view name) {
    std::string shown;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t control = fControlAt(name.substr(i));
        if (control != 0) {
            shown += '?';
            i += control;
        } else {
            shown += name[i++];
        }
    }
    return shown;
}

// Each prefix keeps the spelling recorded first: after "Data/a", the name "DATA/b" gives "Data/b".
// An empty name gives an empty place and records nothing.
std::string TCaseInsensitivePlaces::fPlace(const std::string& relative) {
    std::string place;
    std::size_t start = 0;
    while (start <= relative.size() && !relative.empty()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        const std::string candidate =
            (place.empty() ? std::string() : place + "/") + relative.substr(start, end - start);
        // The spelling so far is already the one on record, so folding it finds the same key.
        place = spelled_.try_emplace(fCaseFoldKey(candidate), candidate).first->second;
        start = end + 1;
    }
    return place;
}

} // namespace qel
