#pragma once
// The reference writer of the table files for tests, benchmarks and fuzzing: a libxml2 document
// tree saved by libxml2's serialiser in windows-1250. The program writes through TDatapacketText,
// which must give the same bytes; characters the code page cannot hold are character references
// (&#…;), so every text survives a write and a read unchanged.
#include "catalogue/Table.h"
#include "support/XmlDoc.h"

#include <string>
#include <utility>
#include <vector>

namespace qel::test {

// Makes doc a new empty document whose declaration is version "1.0", encoding "windows-1250",
// standalone "yes".
void pXmlDocIntro(TXmlDoc& doc);

// pXmlDocIntro, then DATAPACKET Version="2.0" with METADATA (FIELDS, PARAMS) and an empty ROWDATA.
// Hands back the DATAPACKET and ROWDATA elements. Raise std::runtime_error on failure and for field
// names that no table file can carry (as TDatapacketText does).
void pDatapacketBuild(TXmlDoc& doc, const std::vector<TFieldDef>& fields, xmlNode*& datapacket,
                      xmlNode*& rowdata);
void pDatapacketUpd(TXmlDoc& doc, xmlNode*& datapacket, xmlNode*& rowdata);
void pDatapacketIde(TXmlDoc& doc, xmlNode*& datapacket, xmlNode*& rowdata);
void pDatapacketAge(TXmlDoc& doc, xmlNode*& datapacket, xmlNode*& rowdata);
void pDatapacketAkt(TXmlDoc& doc, xmlNode*& datapacket, xmlNode*& rowdata);

// Appends one ROW with the attributes in the order given (values are UTF-8).
void pRowAppend(xmlNode* rowdata, const std::vector<std::pair<std::string, std::string>>& values);

// The document in windows-1250, as the file holds it.
std::string fXmlDocText(xmlDoc* doc);

// Saves the document in windows-1250, replacing the file atomically. Raises std::runtime_error
// with a text that names the file when the document cannot be serialised or written.
void pXmlDocSave(xmlDoc* doc, const std::string& path);

} // namespace qel::test
