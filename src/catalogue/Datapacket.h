#pragma once
// Datapacket documents: the XML layout of the local table files, built on libxml2 and saved in
// windows-1250. Characters the code page cannot hold are written as character references (&#…;),
// so every text survives a write and a read unchanged.
#include "catalogue/Table.h"

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qel {

struct TXmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using TXmlDoc = std::unique_ptr<xmlDoc, TXmlDocFree>;

// The field schemas of the four table files, in file order.
const std::vector<TFieldDef>& fSchemaUpd();
const std::vector<TFieldDef>& fSchemaIde();
const std::vector<TFieldDef>& fSchemaAge();
const std::vector<TFieldDef>& fSchemaAkt();

// Makes doc a new empty document whose declaration is version "1.0", encoding "windows-1250",
// standalone "yes".
void pXmlDocIntro(TXmlDoc& doc);

// pXmlDocIntro, then DATAPACKET Version="2.0" with METADATA (FIELDS, PARAMS) and an empty ROWDATA.
// Hands back the DATAPACKET and ROWDATA elements. Raise std::runtime_error on failure.
void pDatapacketBuild(TXmlDoc& doc, const std::vector<TFieldDef>& fields, xmlNode*& datapacket,
                      xmlNode*& rowdata);
void pDatapacketUpd(TXmlDoc& doc, xmlNode*& datapacket, xmlNode*& rowdata);
void pDatapacketIde(TXmlDoc& doc, xmlNode*& datapacket, xmlNode*& rowdata);
void pDatapacketAge(TXmlDoc& doc, xmlNode*& datapacket, xmlNode*& rowdata);
void pDatapacketAkt(TXmlDoc& doc, xmlNode*& datapacket, xmlNode*& rowdata);

// Appends one ROW with the attributes in the order given (values are UTF-8).
void pRowAppend(xmlNode* rowdata, const std::vector<std::pair<std::string, std::string>>& values);

// Saves the document in windows-1250, replacing the file atomically. Raises std::runtime_error
// with a text that names the file when the document cannot be serialised or written.
void pXmlDocSave(xmlDoc* doc, const std::string& path);

} // namespace qel
