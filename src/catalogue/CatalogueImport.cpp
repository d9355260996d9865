#include "catalogue/CatalogueImport.h"

#include "catalogue/CatalogueReader.h"
#include "catalogue/Datapacket.h"
#include "common/Text.h"

#include <array>
#include <exception>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

namespace qel {

namespace {

constexpr const char* kXmlError = "POZOR ! Chyba pri spracovaní súboru XML!\r\r";
constexpr const char* kSchemaError = "POZOR ! Chyba pri spracovaní súboru dat_upd!\r\r";

std::string fMissingNodeMessage(std::string_view node) {
    return "POZOR ! Súbor xml nesúhlasí s očakávanou deklaráciou!\r(chýba node " + std::string(node) + ")";
}

enum class TValueRule {
    Unchanged,
    Trimmed,
    BlankIsEmpty // unchanged, or empty when only blanks
};

struct TFieldRule {
    std::string_view name;
    TValueRule rule;
};

// How one catalogue section becomes the rows of one table file: its fields in row order, then the
// fields the import leaves empty for later steps.
struct TSectionRule {
    std::string_view section;
    std::string_view fileName;
    void (*schemaBuild)(TXmlDoc&, xmlNode*&, xmlNode*&);
    std::vector<TFieldRule> fields;
    std::vector<std::string_view> emptyFields;
};

const std::array<TSectionRule, 3>& fSectionRules() {
    using enum TValueRule;
    static const std::array<TSectionRule, 3> rules{{
        {"DATUPD",
         "dat_upd.xml",
         &pDatapacketUpd,
         {{"Age", Unchanged},
          {"Ide", Unchanged},
          {"Ver", Trimmed},
          {"Dat", Unchanged},
          {"Fil", Trimmed},
          {"Rei", Trimmed},
          {"Rev", Unchanged}},
         {}},
        {"DATIDE",
         "dat_ide.xml",
         &pDatapacketIde,
         {{"Age", Unchanged}, {"Ide", Unchanged}, {"Nam", Trimmed}, {"Exe", Trimmed}},
         {}},
        {"DATAGE",
         "dat_age.xml",
         &pDatapacketAge,
         {{"Age", Unchanged},
          {"Por", Unchanged},
          {"Web", Unchanged},
          {"Weo", BlankIsEmpty},
          {"Zip", Unchanged}},
         {"i", "iNam", "iVer", "iDat", "iIde", "p", "pNam", "pVer", "pDat", "pIde", "Exc", "Exa"}},
    }};
    return rules;
}

std::string fValueApply(std::string value, TValueRule rule) {
    switch (rule) {
    case TValueRule::Unchanged:
        return value;
    case TValueRule::Trimmed:
        return fTrim(value);
    case TValueRule::BlankIsEmpty:
        return fTrim(value).empty() ? std::string() : value;
    }
    return value;
}

// Appends one row per record of the section to rowdata, in document order.
void pSectionRowsAppend(const xmlNode* section, const TSectionRule& rule, xmlNode* rowdata) {
    std::vector<std::string_view> names;
    for (const TFieldRule& field : rule.fields)
        names.push_back(field.name);
    std::vector<std::string> values(names.size());
    std::vector<std::pair<std::string, std::string>> row;
    pRecordsEach(section, [&](const xmlNode* record) {
        pFieldsRead(record, names, values);
        row.clear();
        for (std::size_t i = 0; i < names.size(); ++i)
            row.emplace_back(std::string(names[i]), fValueApply(std::move(values[i]), rule.fields[i].rule));
        for (std::string_view empty : rule.emptyFields)
            row.emplace_back(std::string(empty), std::string());
        pRowAppend(rowdata, row);
    });
}

// Only the exact text "1" of the first PARAMS/SrvInfOdo allows installation reports.
bool fReportsAllowed(const xmlNode* qel) {
    const xmlNode* params = fElementFind(qel->children, "PARAMS");
    return params && fFieldText(fElementFind(params->children, "SrvInfOdo")) == "1";
}

struct TOutput {
    TXmlDoc doc;
    xmlNode* rowdata = nullptr;
};

} // namespace

bool fCatalogueImport(const std::string& programFolder, bool& srvInfOdo, TMessages& messages) {
    srvInfOdo = false;
    const std::string catalogue = programFolder + "dat_web.xml";
    std::error_code ec;
    if (!std::filesystem::exists(catalogue, ec)) return false;

    const auto& rules = fSectionRules();
    std::array<TOutput, 3> outputs;
    try {
        for (std::size_t i = 0; i < rules.size(); ++i) {
            xmlNode* datapacket = nullptr;
            rules[i].schemaBuild(outputs[i].doc, datapacket, outputs[i].rowdata);
        }
    } catch (const std::exception& e) {
        messages.pError(kSchemaError + std::string(e.what()));
        return false;
    }

    bool failed = false;
    try {
        {
            const TXmlDoc document = fXmlDocLoad(catalogue);
            const xmlNode* qel = fElementFind(document->children, "QEL");
            if (!qel) {
                failed = true;
                messages.pError(fMissingNodeMessage("QEL"));
            } else {
                srvInfOdo = fReportsAllowed(qel);
                for (std::size_t i = 0; i < rules.size(); ++i) {
                    const xmlNode* section = fElementFind(qel->children, rules[i].section);
                    if (!section) {
                        failed = true;
                        messages.pError(fMissingNodeMessage(rules[i].section));
                        continue;
                    }
                    pSectionRowsAppend(section, rules[i], outputs[i].rowdata);
                }
            }
        }
        // Saving only after the whole catalogue was read: a damaged catalogue leaves every table
        // file of the previous refresh in place.
        for (std::size_t i = 0; i < rules.size(); ++i) {
            pXmlDocSave(outputs[i].doc.get(), programFolder + std::string(rules[i].fileName));
            outputs[i].doc.reset();
        }
    } catch (const std::exception& e) {
        messages.pError(kXmlError + std::string(e.what()));
        return false;
    }
    return !failed;
}

} // namespace qel
