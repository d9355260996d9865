// Hostile datapacket files for the loader: it must either refuse them with an error or give fields
// and rows that the engine's own writer either refuses (a field name no table file can carry) or
// turns into a document that loads back to the same content.
#include "catalogue/DatapacketReader.h"
#include "support/DatapacketTree.h"

#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string fWrittenBack(const qel::TDatapacketContent& content) {
    qel::TXmlDoc doc;
    xmlNode* datapacket = nullptr;
    xmlNode* rowdata = nullptr;
    qel::test::pDatapacketBuild(doc, content.fields, datapacket, rowdata);
    for (const auto& row : content.rows) {
        std::vector<std::pair<std::string, std::string>> values;
        for (std::size_t i = 0; i < content.fields.size(); ++i)
            values.emplace_back(content.fields[i].name, row[i]);
        qel::test::pRowAppend(rowdata, values);
    }
    return qel::test::fXmlDocText(doc.get());
}

bool fSameFields(const std::vector<qel::TFieldDef>& a, const std::vector<qel::TFieldDef>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].width != b[i].width) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::TDatapacketContent content;
    try {
        content = qel::fDatapacketParse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.xml");
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (const auto& row : content.rows)
        if (row.size() != content.fields.size()) __builtin_trap();
    std::string written;
    try {
        written = fWrittenBack(content);
    } catch (const std::runtime_error&) {
        return 0;
    }
    const qel::TDatapacketContent again = qel::fDatapacketParse(written, "again.xml");
    if (!fSameFields(content.fields, again.fields) || content.rows != again.rows) __builtin_trap();
    return 0;
}
