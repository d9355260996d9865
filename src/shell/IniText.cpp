#include "shell/IniText.h"

#include "common/CaseFold.h"
#include "common/Text.h"

#include <optional>
#include <vector>

namespace qel {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct TIniLine {
    std::string_view text; // without its line ending
    std::string_view eol;  // "\r\n", "\n" or "" for a last line without one
};

std::vector<TIniLine> fSplitLines(std::string_view content) {
    std::vector<TIniLine> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t lf = content.find('\n', start);
        if (lf == std::string_view::npos) {
            lines.push_back({content.substr(start), {}});
            break;
        }
        const bool crlf = lf > start && content[lf - 1] == '\r';
        const std::size_t textEnd = crlf ? lf - 1 : lf;
        lines.push_back({content.substr(start, textEnd - start), content.substr(textEnd, lf + 1 - textEnd)});
        start = lf + 1;
    }
    return lines;
}

// The name of a section header ("[name]", blanks around the brackets allowed), or nothing.
std::optional<std::string_view> fSectionName(std::string_view line) {
    const std::string trimmed = fTrim(line);
    if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
    const std::size_t close = trimmed.rfind(']');
    if (close == std::string::npos || close == 0) return std::nullopt;
    const std::size_t open = line.find('[');
    return line.substr(open + 1, close - 1);
}

// The key of a "key=value" line with blanks around the key removed; a line without "=" is a key
// without a value, as the profile functions treat it.
std::string fKeyOf(std::string_view line) {
    return fTrim(line.substr(0, line.find('=')));
}

std::string fRawValueOf(std::string_view line) {
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string() : fTrim(line.substr(eq + 1));
}

std::string fUnquoted(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Cut at a character boundary so that a multi-byte character is never split.
std::string fCutChars(std::string value, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if ((static_cast<unsigned char>(value[i]) & 0xC0) == 0x80) continue;
        if (chars == maxChars) return value.substr(0, i);
        ++chars;
    }
    return value;
}

struct TKeyPlace {
    std::optional<std::size_t> header;  // line of the first matching section header
    std::optional<std::size_t> keyLine; // line of the first matching key inside it
    std::size_t lastContent = 0;        // last non-blank line of that section (the header at least)
};

TKeyPlace fFind(const std::vector<TIniLine>& lines, std::string_view section, std::string_view key) {
    const std::string wantSection = fTrim(section);
    const std::string wantKey = fTrim(key);
    TKeyPlace place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = fSectionName(lines[i].text);
        if (name) {
            if (place.header) break; // the first section of the name ends here
            if (fSameIgnoringCase(*name, wantSection)) place.header = place.lastContent = i;
            continue;
        }
        if (!place.header || fTrim(lines[i].text).empty()) continue;
        place.lastContent = i;
        if (!place.keyLine && fSameIgnoringCase(fKeyOf(lines[i].text), wantKey)) place.keyLine = i;
    }
    return place;
}

std::string_view fEolOf(const std::vector<TIniLine>& lines) {
    for (const auto& line : lines)
        if (!line.eol.empty()) return line.eol;
    return "\r\n";
}

// A line break inside a value would split the line and could add keys of its own.
std::string fOneLine(std::string_view value) {
    std::string out(value);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

} // namespace

std::string fIniTextValue(std::string_view content, std::string_view section, std::string_view key) {
    if (content.starts_with(kBom)) content.remove_prefix(kBom.size());
    const auto lines = fSplitLines(content);
    const TKeyPlace place = fFind(lines, section, key);
    if (!place.keyLine) return {};
    return fCutChars(fUnquoted(fRawValueOf(lines[*place.keyLine].text)), kIniValueMaxChars);
}

std::string fIniTextWithValue(std::string_view content, std::string_view section, std::string_view key,
                              std::string_view value) {
    std::string_view bom;
    if (content.starts_with(kBom)) {
        bom = content.substr(0, kBom.size());
        content.remove_prefix(kBom.size());
    }
    const auto lines = fSplitLines(content);
    const std::string_view eol = fEolOf(lines);
    const TKeyPlace place = fFind(lines, section, key);
    const std::string cleanValue = fOneLine(value);

    std::string out(bom);
    const auto put = [&out, eol](std::string_view text) {
        out += text;
        out += eol;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (place.keyLine && i == *place.keyLine) {
            // The key keeps its spelling in the file; the line takes the plain form key=value.
            put(fKeyOf(lines[i].text) + "=" + cleanValue);
            continue;
        }
        out += lines[i].text;
        // A last line without a line ending gets one when something follows it.
        const bool followed =
            !place.keyLine && (!place.header || i == place.lastContent || i + 1 < lines.size());
        out += lines[i].eol.empty() && followed ? eol : lines[i].eol;
        if (!place.keyLine && place.header && i == place.lastContent) put(fTrim(key) + "=" + cleanValue);
    }
    if (!place.header) {
        if (!lines.empty() && !fTrim(lines.back().text).empty()) out += eol;
        // Built in steps: GCC 12 at -O3 warns falsely (-Wrestrict) on "[" + text + "]".
        std::string header = "[";
        header += fTrim(section);
        header += ']';
        put(header);
        put(fTrim(key) + "=" + cleanValue);
    }
    return out;
}

} // namespace qel
