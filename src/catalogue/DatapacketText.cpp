/*
 * Composes the XML of a table in one string, already encoded while it is being appended. The
 * constructor writes the head and leaves the ROWDATA tag unclosed, rows are then added as open,
 * attributes, close, and pSave ends the document. With a path given at construction the string is
 * only a buffer that is handed on between rows; otherwise it holds the whole document until pSave.
 * A value is first made acceptable to XML by fXmlSafe, then escaped and converted by pValueAppend.
 */
#include "catalogue/DatapacketText.h"

#include "common/AtomicFile.h"
#include "common/Text.h"
#include "common/Windows1250.h"

#include <libxml/tree.h>

#include <stdexcept>

namespace qel {

namespace {

// The gaps between the ranges matter: surrogates (0xD800 to 0xDFFF), 0xFFFE and 0xFFFF are refused
// along with most control characters.
bool fIsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// How libxml2 escapes a character of an attribute value when it saves; null for none.
const char* fAttributeEscape(char c) {
    // Line breaks and tabs need references because a parser turns raw ones inside an attribute
    // into spaces. The apostrophe needs none, as values stand in double quotes.
    switch (c) {
    case '\n':
        return "&#10;";
    case '\r':
        return "&#13;";
    case '\t':
        return "&#9;";
    case '"':
        return "&quot;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '&':
        return "&amp;";
    default:
        return nullptr;
    }
}

bool fIsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The names of the program's schemas: checked without a conversion, as every attribute is.
bool fIsPlainAsciiName(std::string_view name) {
    // False does not mean invalid: a name with other letters goes on to the full check in
    // pFieldNameCheck.
    if (name.empty() || !(fIsAsciiLetter(name[0]) || name[0] == '_')) return false;
    for (char c : name)
        if (!fIsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '-' && c != '.') return false;
    return true;
}

} // namespace

void pFieldNameCheck(std::string_view name) {
    if (fIsPlainAsciiName(name)) return;
    const std::string text(name);
    const std::string safe = fXmlSafe(text); // broken UTF-8 and control characters replaced
    const std::string shown = "The field name '" + safe + "' cannot be stored in a table file: ";
    // The comparison has to come first: the validator stops at a zero byte and would judge only
    // the part before it, while fXmlSafe has already replaced that byte.
    if (safe != text || xmlValidateNCName(reinterpret_cast<const xmlChar*>(text.c_str()), 0) != 0)
        throw std::runtime_error(shown + "it is not a valid XML attribute name");
    // A valid name holds no '&', so one in the converted text is a reference the code page forced.
    std::string encoded;
    pWindows1250Append(encoded, name);
    if (encoded.find('&') != std::string::npos)
        throw std::runtime_error(shown + "it holds a character that windows-1250 lacks");
}

bool fIsPlainAscii(std::string_view value) {
    for (unsigned char c : value)
        if (c >= 0x80 || (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD)) return false;
    return true;
}

std::string fXmlSafe(const std::string& value) {
    if (fIsPlainAscii(value)) return value;
    std::u32string chars = fUtf8ToU32(value);
    for (char32_t& c : chars)
        if (!fIsXmlChar(c)) c = 0xFFFD;
    return fU32ToUtf8(chars);
}

namespace {

// Text handed to the file at a time when the rows are written as they come.
constexpr std::size_t kFlushSize = 65536;

} // namespace

// The head is composed before the writer exists, so a refused field name raises without a writer
// having been made for the path.
TDatapacketText::TDatapacketText(const std::vector<TFieldDef>& fields, const std::string& path)
    : TDatapacketText(fields) {
    file_ = std::make_unique<TAtomicFileWriter>(path);
}

TDatapacketText::TDatapacketText(const std::vector<TFieldDef>& fields) {
    text_ = "<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>\n"
            "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    for (const TFieldDef& field : fields) {
        pFieldNameCheck(field.name);
        text_ += "<FIELD attrname=\"";
        pValueAppend(fXmlSafe(field.name));
        text_ += "\" fieldtype=\"string\" width=\"" + std::to_string(field.width) + "\"/>";
    }
    // The tag stays open here: the first pRowOpen adds the '>', or pSave adds "/>" when no row
    // came.
    text_ += "</FIELDS><PARAMS/></METADATA><ROWDATA";
}

void TDatapacketText::pRowOpen() {
    text_ += hasRows_ ? "<ROW" : "><ROW";
    hasRows_ = true;
}

void TDatapacketText::pAttribute(std::string_view name, std::string_view value) {
    pFieldNameCheck(name);
    text_ += ' ';
    pWindows1250Append(text_, name);
    text_ += "=\"";
    if (fIsPlainAscii(value))
        pValueAppend(value); // the common case, without a copy
    else
        pValueAppend(fXmlSafe(std::string(value)));
    text_ += '"';
}

void TDatapacketText::pRowClose() {
    text_ += "/>";
    // Checked only at the end of a row, so the buffer can grow past the limit by the length of one
    // row.
    if (file_ && text_.size() >= kFlushSize) {
        file_->pAppend(text_);
        text_.clear();
    }
}

// Plain stretches are copied whole, from start up to the next byte that needs work. For "a<é" the
// '<' at 1 appends "a" and "&lt;" and sets start to 2; the two bytes of é are then converted
// together and start becomes 4, leaving nothing for the last append.
void TDatapacketText::pValueAppend(std::string_view utf8) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char* escape = fAttributeEscape(utf8[i]);
        if (!escape && static_cast<unsigned char>(utf8[i]) < 0x80) continue;
        text_.append(utf8, start, i - start);
        if (escape) {
            text_ += escape;
            start = i + 1;
            continue;
        }
        // A run of non-ASCII characters goes through the code page in one call.
        std::size_t end = i;
        while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) >= 0x80)
            ++end;
        pWindows1250Append(text_, utf8.substr(i, end - i));
        start = end;
        // One short of end, because the loop adds one.
        i = end - 1;
    }
    text_.append(utf8, start);
}

void TDatapacketText::pSave(const std::string& path) {
    // finished_ keeps a second pSave, after a failed first one, from ending the document twice.
    if (!finished_) text_ += hasRows_ ? "</ROWDATA></DATAPACKET>\n" : "/></DATAPACKET>\n";
    finished_ = true;
    if (!file_) {
        pWriteFileAtomic(path, text_);
        return;
    }
    if (path != file_->fPath())
        throw std::logic_error("TDatapacketText: saved under another name than it was made for");
    file_->pAppend(text_);
    text_.clear();
    file_->pCommit();
}

} // namespace qel
