#include "catalogue/DatapacketReader.h"

#include "catalogue/Datapacket.h"
#include "common/Text.h"

#include <libxml/parser.h>
#include <libxml/xmlversion.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace qel {

namespace {

struct TParserCtxtFree {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

struct TXmlCharFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};

bool fNameIs(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::string fNodeName(const xmlNode* node) {
    return reinterpret_cast<const char*>(node->name);
}

// The first element child of parent with the given name, or nullptr.
xmlNode* fChildElement(xmlNode* parent, const char* name) {
    for (xmlNode* child = parent->children; child; child = child->next)
        if (fNameIs(child, name)) return child;
    return nullptr;
}

// An attribute's text. Only the predefined entities and character references occur here, which the
// parser has already replaced; an attribute that still holds an entity reference is refused.
std::string fAttributeText(const xmlAttr* attr, const std::string& sourceName) {
    std::string text;
    for (const xmlNode* part = attr->children; part; part = part->next) {
        if (part->type != XML_TEXT_NODE)
            throw std::runtime_error(sourceName + ": the attribute '" +
                                     fNodeName(reinterpret_cast<const xmlNode*>(attr)) +
                                     "' holds an entity reference");
        if (part->content) text += reinterpret_cast<const char*>(part->content);
    }
    return text;
}

bool fSameIgnoringAsciiCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const auto lowerA = (*a >= 'A' && *a <= 'Z') ? *a - 'A' + 'a' : *a;
        const auto lowerB = (*b >= 'A' && *b <= 'Z') ? *b - 'A' + 'a' : *b;
        if (lowerA != lowerB) return false;
    }
    return *a == *b;
}

// Attribute names of the field declarations are matched ignoring letter case.
const xmlAttr* fAttributeFind(const xmlNode* node, const char* name) {
    for (const xmlAttr* attr = node->properties; attr; attr = attr->next)
        if (fSameIgnoringAsciiCase(reinterpret_cast<const char*>(attr->name), name)) return attr;
    return nullptr;
}

// The first error is the one that says what is wrong; the parser goes on to report its
// consequences (such as a premature end of data), which only repeat it.
struct TFirstError {
    bool set = false;
    std::string message;
    int line = 0;
    int column = 0;
};

#if LIBXML_VERSION >= 21200
using TXmlErrorArg = const xmlError*;
#else
using TXmlErrorArg = xmlError*;
#endif

void pFirstErrorKeep(void* userData, TXmlErrorArg error) {
    // The parser hands its context as user data; the context's _private holds our record.
    auto* first = static_cast<TFirstError*>(static_cast<xmlParserCtxt*>(userData)->_private);
    if (!first || first->set || !error || error->level < XML_ERR_ERROR) return;
    first->set = true;
    first->message = error->message ? fTrim(error->message) : std::string();
    first->line = error->line;
    first->column = error->int2;
}

std::string fParserErrorText(const TFirstError& first, const std::string& sourceName) {
    const std::string message = first.message.empty() ? "the document is not well-formed" : first.message;
    if (first.line > 0) {
        std::string where = "line " + std::to_string(first.line);
        if (first.column > 0) where += ", column " + std::to_string(first.column);
        return sourceName + " (" + where + "): " + message;
    }
    return sourceName + ": " + message;
}

std::vector<TFieldDef> fFieldsRead(xmlNode* datapacket, const std::string& sourceName) {
    xmlNode* metadata = fChildElement(datapacket, "METADATA");
    xmlNode* fieldsNode = metadata ? fChildElement(metadata, "FIELDS") : nullptr;
    if (!fieldsNode) throw std::runtime_error(sourceName + ": not a datapacket (METADATA/FIELDS is missing)");
    std::vector<TFieldDef> fields;
    std::unordered_map<std::string, int> seen;
    for (xmlNode* node = fieldsNode->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (!fNameIs(node, "FIELD"))
            throw std::runtime_error(sourceName + ": unexpected element '" + fNodeName(node) + "' in FIELDS");
        const xmlAttr* nameAttr = fAttributeFind(node, "attrname");
        const std::string name = nameAttr ? fAttributeText(nameAttr, sourceName) : std::string();
        if (name.empty())
            throw std::runtime_error(sourceName + ": FIELD " + std::to_string(fields.size() + 1) +
                                     " has no attrname");
        if (!seen.emplace(name, static_cast<int>(fields.size())).second)
            throw std::runtime_error(sourceName + ": the field '" + name + "' is declared twice");
        TFieldDef field{name, 0};
        // The writers of this program spell it "width"; other datapacket writers use "WIDTH".
        if (const xmlAttr* widthAttr = fAttributeFind(node, "width")) {
            const std::string width = fAttributeText(widthAttr, sourceName);
            const auto [end, ec] = std::from_chars(width.data(), width.data() + width.size(), field.width);
            if (ec != std::errc() || end != width.data() + width.size() || field.width < 0)
                throw std::runtime_error(sourceName + ": the field '" + name + "' has the invalid width '" +
                                         width + "'");
        }
        fields.push_back(std::move(field));
    }
    return fields;
}

std::vector<std::vector<std::string>> fRowsRead(xmlNode* datapacket, const std::vector<TFieldDef>& fields,
                                                const std::string& sourceName) {
    xmlNode* rowdata = fChildElement(datapacket, "ROWDATA");
    if (!rowdata) throw std::runtime_error(sourceName + ": not a datapacket (ROWDATA is missing)");
    std::unordered_map<std::string, std::size_t> columnOf;
    for (std::size_t i = 0; i < fields.size(); ++i)
        columnOf.emplace(fields[i].name, i);

    std::vector<std::vector<std::string>> rows;
    for (xmlNode* node = rowdata->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (!fNameIs(node, "ROW"))
            throw std::runtime_error(sourceName + ": unexpected element '" + fNodeName(node) +
                                     "' in ROWDATA");
        std::vector<std::string> row(fields.size());
        for (const xmlAttr* attr = node->properties; attr; attr = attr->next) {
            const auto column = columnOf.find(reinterpret_cast<const char*>(attr->name));
            if (column != columnOf.end()) row[column->second] = fAttributeText(attr, sourceName);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

TDatapacketContent fDatapacketParse(std::string_view bytes, const std::string& sourceName) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw std::runtime_error(sourceName + ": the file is too large");
    std::unique_ptr<xmlParserCtxt, TParserCtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt) throw std::runtime_error("Out of memory while reading " + sourceName);
    TFirstError first;
    ctxt->_private = &first;
    if (ctxt->sax) ctxt->sax->serror = pFirstErrorKeep;
    // No network, no messages on stderr; entities are left unexpanded and no DTD is loaded.
    TXmlDoc doc(xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc || !ctxt->wellFormed) throw std::runtime_error(fParserErrorText(first, sourceName));
    if (doc->intSubset)
        throw std::runtime_error(sourceName +
                                 ": not a datapacket (a document type declaration is not accepted)");

    xmlNode* datapacket = xmlDocGetRootElement(doc.get());
    if (!datapacket || !fNameIs(datapacket, "DATAPACKET"))
        throw std::runtime_error(sourceName + ": not a datapacket (the document element is '" +
                                 (datapacket ? fNodeName(datapacket) : std::string()) +
                                 "', expected 'DATAPACKET')");
    TDatapacketContent content;
    content.fields = fFieldsRead(datapacket, sourceName);
    content.rows = fRowsRead(datapacket, content.fields, sourceName);
    return content;
}

TDatapacketContent fDatapacketLoad(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open " + path + ": " + std::strerror(errno));
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("Cannot read " + path);
    return fDatapacketParse(bytes, path);
}

} // namespace qel
