#include "catalogue/CatalogueReader.h"

#include "catalogue/XmlErrorRoute.h"

#include "catalogue/Windows1250.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <array>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace qel {

namespace {

// No network, no error output of the parser's own; entities stay references (never substituted), so
// neither an external entity nor an expansion bomb can reach the tree. Element line numbers above
// 65535 are kept through their text, for messages on large catalogues. The tree is only read, so
// short texts (most field values) may be kept inside their nodes instead of in an allocation each.
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES | XML_PARSE_COMPACT;

constexpr std::size_t kMaxFields = 16;

struct TParserCtxtFree {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

// The first error the parser raised: later ones mostly follow from it and say less.
struct TFirstError {
    bool seen = false;
    // Set by any fatal error and by running out of memory, which libxml2 raises as a plain error and
    // answers by stopping the parse, so that it hands back the part of the document read so far as
    // if it were the whole.
    bool failed = false;
    std::string message;
    int line = 0;
    int column = 0;

    std::string fText() const {
        if (!seen) return "The document could not be read as XML";
        if (message.empty()) return "Out of memory while reading the document";
        if (line <= 0) return message;
        std::string where = "Line " + std::to_string(line);
        if (column > 0) where += ", column " + std::to_string(column);
        return where + ": " + message;
    }
};

#if LIBXML_VERSION >= 21200
void pFirstErrorKeep(void* data, const xmlError* error) {
#else
void pFirstErrorKeep(void* data, xmlErrorPtr error) {
#endif
    auto* first = static_cast<TFirstError*>(data);
    if (!error || error->level < XML_ERR_ERROR) return;
    if (error->level == XML_ERR_FATAL || error->code == XML_ERR_NO_MEMORY) first->failed = true;
    if (first->seen) {
        // An encoding error carries no place; the parser's error that follows it does.
        if (first->line <= 0 && error->line > 0) {
            first->line = error->line;
            first->column = error->int2;
        }
        return;
    }
    first->seen = true;
    // Without memory libxml2 may have no room for the message either.
    std::string message = error->message ? error->message : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    // Messages break lines with a carriage return.
    for (char& c : message)
        if (c == '\n') c = '\r';
    first->message = std::move(message);
    first->line = error->line;
    first->column = error->int2;
}

const char* fName(const xmlNode* node) {
    return node && node->name ? reinterpret_cast<const char*>(node->name) : "?";
}

std::string fLinePrefix(const xmlNode* node) {
    const long line = xmlGetLineNo(node);
    return line > 0 ? "Line " + std::to_string(line) + ": " : std::string();
}

const char* fNodeKind(const xmlNode* node) {
    switch (node->type) {
    case XML_TEXT_NODE:
        return "text";
    case XML_CDATA_SECTION_NODE:
        return "a CDATA section";
    case XML_COMMENT_NODE:
        return "a comment";
    case XML_PI_NODE:
        return "a processing instruction";
    case XML_ENTITY_REF_NODE:
        return "an entity reference";
    default:
        return "a node that is not an element";
    }
}

bool fIsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The encoding name of the XML declaration at the start of text; empty when there is none or the
// declaration is too broken to tell (the parser then reports it).
std::string_view fDeclaredEncoding(std::string_view text) {
    constexpr std::string_view kOpen = "<?xml";
    if (text.substr(0, kOpen.size()) != kOpen || text.size() <= kOpen.size() ||
        !fIsXmlSpace(text[kOpen.size()]))
        return {};
    const std::size_t close = text.find("?>");
    if (close == std::string_view::npos) return {};
    const std::string_view declaration = text.substr(0, close);
    for (std::size_t at = declaration.find("encoding"); at != std::string_view::npos;
         at = declaration.find("encoding", at + 1)) {
        if (!fIsXmlSpace(declaration[at - 1])) continue;
        std::size_t i = at + std::string_view("encoding").size();
        while (i < declaration.size() && fIsXmlSpace(declaration[i]))
            ++i;
        if (i >= declaration.size() || declaration[i] != '=') continue;
        ++i;
        while (i < declaration.size() && fIsXmlSpace(declaration[i]))
            ++i;
        if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) return {};
        const std::size_t end = declaration.find(declaration[i], i + 1);
        return end == std::string_view::npos ? std::string_view() : declaration.substr(i + 1, end - i - 1);
    }
    return {};
}

bool fIsUtf8Name(std::string_view name) {
    std::string lower;
    for (char c : name)
        lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return lower == "utf-8" || lower == "utf8";
}

// XML makes a byte-order mark that contradicts the declared encoding a fatal error. libxml2 lets the
// declaration win over a UTF-8 mark and decodes the UTF-8 text as the named code page, garbled.
void pByteOrderMarkCheck(std::string_view bytes) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (bytes.substr(0, kUtf8Mark.size()) != kUtf8Mark) return;
    const std::string_view declared = fDeclaredEncoding(bytes.substr(kUtf8Mark.size()));
    if (!declared.empty() && !fIsUtf8Name(declared))
        throw std::runtime_error("Line 1: the document starts with a UTF-8 byte-order mark but its "
                                 "declaration names the encoding " +
                                 std::string(declared));
}

} // namespace

TXmlDoc fXmlDocParse(std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw std::runtime_error("The document is too large to be read");
    pByteOrderMarkCheck(bytes);
    pWindows1250Register();
    TFirstError first;
    TXmlDoc doc;
    std::unique_ptr<xmlParserCtxt, TParserCtxtFree> ctxt;
    {
        // Also around the context's creation, whose failures would otherwise be printed.
        TXmlErrorRoute capture(&first, &pFirstErrorKeep);
        ctxt.reset(xmlNewParserCtxt());
        if (!ctxt) throw std::runtime_error("Out of memory while preparing the XML parser");
        doc.reset(xmlCtxtReadMemory(ctxt.get(), bytes.empty() ? "" : bytes.data(),
                                    static_cast<int>(bytes.size()), nullptr, nullptr, kParseOptions));
    }
    if (ctxt->errNo == XML_ERR_NO_MEMORY && !first.seen) {
        first.seen = true;
        first.failed = true;
    }
    if (!doc || first.failed) throw std::runtime_error(first.fText());
    return doc;
}

TXmlDoc fXmlDocLoad(const std::string& path) {
    const auto fail = [&path]() { return std::runtime_error("Unable to read " + path); };
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) throw fail();
    // Sized for the whole file up front: catalogues run to megabytes.
    std::string bytes;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec) bytes.reserve(static_cast<std::size_t>(size));
    char block[65536];
    std::size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, file.get())) > 0)
        bytes.append(block, n);
    if (std::ferror(file.get())) throw fail();
    return fXmlDocParse(bytes);
}

const xmlNode* fElementFind(const xmlNode* first, std::string_view name) {
    for (const xmlNode* node = first; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE && (!node->ns || !node->ns->prefix) && node->name &&
            name == reinterpret_cast<const char*>(node->name))
            return node;
    return nullptr;
}

std::string fFieldText(const xmlNode* field) {
    if (!field || !field->children) return {};
    const xmlNode* only = field->children;
    if (!only->next && (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE))
        return only->content ? reinterpret_cast<const char*>(only->content) : "";
    const xmlNode* record = field->parent;
    const xmlNode* section = record ? record->parent : nullptr;
    throw std::runtime_error(fLinePrefix(field) + "the field " + fName(field) + " of " + fName(record) +
                             " in " + fName(section) + " holds other content than a single text");
}

void pFieldsRead(const xmlNode* record, std::span<const std::string_view> names,
                 std::span<std::string> values) {
    if (names.size() > kMaxFields || values.size() != names.size())
        throw std::logic_error("pFieldsRead: unsupported field list");
    std::array<const xmlNode*, kMaxFields> found{};
    std::size_t missing = names.size();
    for (const xmlNode* child = record->children; child && missing > 0; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || (child->ns && child->ns->prefix) || !child->name) continue;
        const std::string_view name(reinterpret_cast<const char*>(child->name));
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!found[i] && names[i] == name) {
                found[i] = child;
                --missing;
                break;
            }
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        values[i] = fFieldText(found[i]);
}

void pRecordsEach(const xmlNode* section, const std::function<void(const xmlNode*)>& each) {
    for (const xmlNode* node = fElementFind(section->children, "REC"); node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE)
            each(node);
        else if (node->type != XML_TEXT_NODE || !xmlIsBlankNode(node))
            throw std::runtime_error(fLinePrefix(node) + fNodeKind(node) + " stands among the records of " +
                                     fName(section) + ", where only elements may stand");
    }
}

} // namespace qel
