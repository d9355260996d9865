/*
 * Settles which encoding a page is in and converts its bytes to UTF-8. A label cut out by
 * fCharsetInContentType goes through fEncodingOfLabel, or fEncodingSniffed picks from the bytes
 * when there is none, and the resulting name steers fDecodeAs. UTF-8 and windows-1250 have their
 * own decoders; other names go to iconv, where damaged input is replaced rather than reported. The
 * two fixed names are compared letter for letter, so their spelling must stay the same in the
 * functions that give and take them.
 */
#include "install/HtmlDecode.h"

#include "common/AsciiCase.h"
#include "common/Text.h"
#include "common/Windows1250.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace qel {

namespace {

bool fIsHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string_view fHtmlTrim(std::string_view text) {
    while (!text.empty() && fIsHtmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && fIsHtmlSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

const std::string_view kUtf8Bom = "\xEF\xBB\xBF";
const std::string_view kReplacement = "\xEF\xBF\xBD";

std::string fDecodeUtf8(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
    if (fIsUtf8(bytes)) return std::string(bytes);
    return fU32ToUtf8(fUtf8ToU32(bytes)); // damaged sequences become U+FFFD
}

struct TIconvClose {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};

// iconv_open signals failure with the value -1, not with null. Whoever gets a converter from here
// must close it.
std::optional<iconv_t> fIconvOpen(const std::string& encoding) {
    iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    return cd;
}

std::string fDecodeIconv(std::string_view bytes, const std::string& encoding) {
    const auto opened = fIconvOpen(encoding);
    if (!opened) return fDecodeUtf8(bytes); // fEncodingOfLabel gave no such name; keep the text
    const std::unique_ptr<std::remove_pointer_t<iconv_t>, TIconvClose> cd(*opened);
    std::string out;
    std::vector<char> block(64 * 1024);
    std::vector<char> input(bytes.begin(), bytes.end()); // iconv takes a non-const input pointer
    char* in = input.data();
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        // Each round starts with an empty block; in and inLeft carry over, so when the block fills
        // up the next round goes on where iconv stopped.
        char* dest = block.data();
        std::size_t destLeft = block.size();
        const std::size_t result = iconv(cd.get(), &in, &inLeft, &dest, &destLeft);
        out.append(block.data(), block.size() - destLeft);
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ or EINVAL: a byte the encoding does not define, or a sequence cut off at the end.
        out += kReplacement;
        // Skipping one byte guarantees progress, so the loop ends on damaged input too; decoding
        // resumes at the very next byte.
        ++in;
        --inLeft;
    }
    // Stateful encodings may owe a final shift sequence.
    char* dest = block.data();
    std::size_t destLeft = block.size();
    iconv(cd.get(), nullptr, nullptr, &dest, &destLeft);
    out.append(block.data(), block.size() - destLeft);
    return fIsUtf8(out) ? out : fDecodeUtf8(out);
}

} // namespace

std::string fCharsetInContentType(std::string_view contentType) {
    // The rules browsers apply to a meta element's content; a header's parameter reads the same.
    std::size_t pos = 0;
    // Only the search uses the lower-case copy; the value is cut from contentType at the same
    // positions, so both must have the same length.
    const std::string lower = fAsciiLower(contentType);
    while (true) {
        pos = lower.find("charset", pos);
        if (pos == std::string::npos) return {};
        // Without "=" after it the word does not count and the search goes on behind it: "charset;
        // charset=utf-8" gives "utf-8".
        pos += 7;
        std::size_t at = pos;
        while (at < lower.size() && fIsHtmlSpace(lower[at]))
            ++at;
        if (at < lower.size() && lower[at] == '=') {
            pos = at + 1;
            break;
        }
    }
    while (pos < contentType.size() && fIsHtmlSpace(contentType[pos]))
        ++pos;
    if (pos == contentType.size()) return {};
    const char first = contentType[pos];
    if (first == '"' || first == '\'') {
        const std::size_t end = contentType.find(first, pos + 1);
        // An opening quote without its partner names no charset.
        if (end == std::string_view::npos) return {};
        return std::string(contentType.substr(pos + 1, end - pos - 1));
    }
    std::size_t end = pos;
    while (end < contentType.size() && !fIsHtmlSpace(contentType[end]) && contentType[end] != ';')
        ++end;
    return std::string(contentType.substr(pos, end - pos));
}

std::optional<std::string> fEncodingOfLabel(std::string_view label) {
    const std::string name = fAsciiLower(fHtmlTrim(label));
    if (name.empty()) return std::nullopt;
    if (name == "utf-8" || name == "utf8" || name == "unicode-1-1-utf-8") return "UTF-8";
    if (name == "windows-1250" || name == "cp1250" || name == "x-cp1250") return "windows-1250";
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    // Opened only to learn whether iconv knows the name; fDecodeIconv opens its own converter
    // later.
    const auto cd = fIconvOpen(upper);
    if (!cd) return std::nullopt;
    iconv_close(*cd);
    return upper;
}

std::string fEncodingSniffed(std::string_view bytes) {
    // Pure ASCII passes this test too and is called UTF-8.
    return fIsUtf8(bytes) ? "UTF-8" : "windows-1250";
}

std::string fDecodeAs(std::string_view bytes, const std::string& encoding) {
    if (encoding == "UTF-8") return fDecodeUtf8(bytes);
    if (encoding == "windows-1250") return fWindows1250Decode(bytes);
    return fDecodeIconv(bytes, encoding);
}

} // namespace qel
