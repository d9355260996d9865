#include "catalogue/DatapacketText.h"

#include "catalogue/Windows1250.h"
#include "common/AtomicFile.h"
#include "common/Text.h"

#include <stdexcept>

namespace qel {

namespace {

bool fIsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// How libxml2 escapes a character of an attribute value when it saves; null for none.
const char* fAttributeEscape(char c) {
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

} // namespace

std::string fXmlSafe(const std::string& value) {
    bool plain = true;
    for (unsigned char c : value)
        if (c >= 0x80 || (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD)) {
            plain = false;
            break;
        }
    if (plain) return value;
    std::u32string chars = fUtf8ToU32(value);
    for (char32_t& c : chars)
        if (!fIsXmlChar(c)) c = 0xFFFD;
    return fU32ToUtf8(chars);
}

TDatapacketText::TDatapacketText(const std::vector<TFieldDef>& fields) {
    text_ = "<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>\n"
            "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    for (const TFieldDef& field : fields) {
        text_ += "<FIELD attrname=\"";
        pValueAppend(fXmlSafe(field.name));
        text_ += "\" fieldtype=\"string\" width=\"" + std::to_string(field.width) + "\"/>";
    }
    text_ += "</FIELDS><PARAMS/></METADATA><ROWDATA";
}

void TDatapacketText::pRowOpen() {
    text_ += hasRows_ ? "<ROW" : "><ROW";
    hasRows_ = true;
}

void TDatapacketText::pAttribute(std::string_view name, const std::string& value) {
    text_ += ' ';
    pWindows1250Append(text_, name);
    text_ += "=\"";
    pValueAppend(fXmlSafe(value));
    text_ += '"';
}

void TDatapacketText::pRowClose() {
    text_ += "/>";
}

void TDatapacketText::pValueAppend(std::string_view utf8) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (const char* escape = fAttributeEscape(utf8[i])) {
            pWindows1250Append(text_, utf8.substr(start, i - start));
            text_ += escape;
            start = i + 1;
        }
    pWindows1250Append(text_, utf8.substr(start));
}

void TDatapacketText::pSave(const std::string& path) {
    if (!finished_) text_ += hasRows_ ? "</ROWDATA></DATAPACKET>\n" : "/></DATAPACKET>\n";
    finished_ = true;
    pWriteFileAtomic(path, text_);
}

} // namespace qel
