/*
 * Builds DATAPACKET documents as libxml2 trees and turns them into windows-1250 text or files. A
 * caller starts with one of the table functions, which lay down the field definitions and hand
 * back the ROWDATA element, then adds rows to it with pRowAppend and finally saves the document.
 * The tree belongs to the TXmlDoc; the node pointers handed out merely point into it.
 */
#include "support/DatapacketTree.h"

#include "catalogue/DatapacketText.h"
#include "catalogue/TableSchemas.h"
#include "common/AtomicFile.h"
#include "common/Windows1250.h"

#include <libxml/xmlsave.h>

#include <stdexcept>

namespace qel::test {

namespace {

const xmlChar* fX(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// The new element belongs to its parent's document, so callers never free it.
xmlNode* fChildAdd(xmlNode* parent, const char* name) {
    xmlNode* node = xmlNewChild(parent, nullptr, fX(name), nullptr);
    if (!node) throw std::runtime_error(std::string("Out of memory while adding the element ") + name);
    return node;
}

void pAttributeSet(xmlNode* node, const std::string& name, const std::string& value) {
    if (!xmlNewProp(node, fX(name.c_str()), fX(value.c_str())))
        throw std::runtime_error("Out of memory while setting the attribute " + name);
}

} // namespace

void pXmlDocIntro(TXmlDoc& doc) {
    // Replaces any tree the holder had, so node pointers into an earlier document must not be used
    // after this.
    doc.reset(xmlNewDoc(fX("1.0")));
    if (!doc) throw std::runtime_error("Out of memory while creating an XML document");
    doc->standalone = 1;
    // The declaration names the encoding the document is saved in.
    doc->encoding = xmlStrdup(fX("windows-1250"));
}

// Lays down the field list and an empty ROWDATA beside it. Both returned pointers are valid only
// as long as doc keeps this tree.
void pDatapacketBuild(TXmlDoc& doc, const std::vector<TFieldDef>& fields, xmlNode*& datapacket,
                      xmlNode*& rowdata) {
    pXmlDocIntro(doc);
    datapacket = xmlNewDocNode(doc.get(), nullptr, fX("DATAPACKET"), nullptr);
    if (!datapacket) throw std::runtime_error("Out of memory while adding the element DATAPACKET");
    xmlDocSetRootElement(doc.get(), datapacket);
    pAttributeSet(datapacket, "Version", "2.0");
    xmlNode* metadata = fChildAdd(datapacket, "METADATA");
    xmlNode* fieldsNode = fChildAdd(metadata, "FIELDS");
    for (const TFieldDef& field : fields) {
        pFieldNameCheck(field.name);
        xmlNode* node = fChildAdd(fieldsNode, "FIELD");
        pAttributeSet(node, "attrname", field.name);
        pAttributeSet(node, "fieldtype", "string");
        pAttributeSet(node, "width", std::to_string(field.width));
    }
    fChildAdd(metadata, "PARAMS");
    rowdata = fChildAdd(datapacket, "ROWDATA");
}

// This and the three functions below differ only in the schema that supplies the field names and
// widths.
void pDatapacketUpd(TXmlDoc& doc, xmlNode*& datapacket, xmlNode*& rowdata) {
    pDatapacketBuild(doc, fSchemaUpd(), datapacket, rowdata);
}
void pDatapacketIde(TXmlDoc& doc, xmlNode*& datapacket, xmlNode*& rowdata) {
    pDatapacketBuild(doc, fSchemaIde(), datapacket, rowdata);
}
void pDatapacketAge(TXmlDoc& doc, xmlNode*& datapacket, xmlNode*& rowdata) {
    pDatapacketBuild(doc, fSchemaAge(), datapacket, rowdata);
}
void pDatapacketAkt(TXmlDoc& doc, xmlNode*& datapacket, xmlNode*& rowdata) {
    pDatapacketBuild(doc, fSchemaAkt(), datapacket, rowdata);
}

// A row is one element with its values as attributes. A field missing from values gets no
// attribute at all, which differs from an empty one.
void pRowAppend(xmlNode* rowdata, const std::vector<std::pair<std::string, std::string>>& values) {
    xmlNode* row = fChildAdd(rowdata, "ROW");
    for (const auto& [name, value] : values) {
        pFieldNameCheck(name);
        pAttributeSet(row, name, fXmlSafe(value));
    }
}

std::string fXmlDocText(xmlDoc* doc) {
    xmlChar* bytes = nullptr;
    int size = 0;
    // Comes before the dump, which looks up the encoder by name.
    pWindows1250Register();
    // The final 0 turns off formatting, so no white space is added between elements. The call
    // returns nothing; a failure shows only in bytes and size.
    xmlDocDumpFormatMemoryEnc(doc, &bytes, &size, "windows-1250", 0);
    if (!bytes || size <= 0) {
        xmlFree(bytes);
        throw std::runtime_error("Unable to encode the document");
    }
    std::string text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    xmlFree(bytes);
    return text;
}

void pXmlDocSave(xmlDoc* doc, const std::string& path) {
    std::string content;
    // The text is encoded completely before the file is touched, so a failed encoding leaves an
    // existing file as it was. Only encoding errors get the path added here; those from writing
    // pass through unchanged.
    try {
        content = fXmlDocText(doc);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(e.what()) + " for " + path);
    }
    pWriteFileAtomic(path, content);
}

} // namespace qel::test
