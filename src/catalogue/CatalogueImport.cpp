#include "catalogue/CatalogueImport.h"

#include "catalogue/CatalogueReader.h"
#include "catalogue/DatapacketText.h"
#include "catalogue/TableSchemas.h"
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
    const std::vector<TFieldDef>& (*schema)();
    std::vector<TFieldRule> fields;
    std::vector<std::string_view> emptyFields;
};

const std::array<TSectionRule, 3>& fSectionRules() {
    using enum TValueRule;
    static const std::array<TSectionRule, 3> rules{{
        {"DATUPD",
         "dat_upd.xml",
         &fSchemaUpd,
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
         &fSchemaIde,
         {{"Age", Unchanged}, {"Ide", Unchanged}, {"Nam", Trimmed}, {"Exe", Trimmed}},
         {}},
        {"DATAGE",
         "dat_age.xml",
         &fSchemaAge,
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

// Appends one row per record of the section to the table file, in document order.
void pSectionRowsAppend(const xmlNode* section, const TSectionRule& rule, TDatapacketText& table) {
    std::vector<std::string_view> names;
    for (const TFieldRule& field : rule.fields)
        names.push_back(field.name);
    std::vector<std::string> values(names.size());
    const std::string empty;
    pRecordsEach(section, [&](const xmlNode* record) {
        pFieldsRead(record, names, values);
        table.pRowOpen();
        for (std::size_t i = 0; i < names.size(); ++i)
            table.pAttribute(names[i], fValueApply(std::move(values[i]), rule.fields[i].rule));
        for (std::string_view name : rule.emptyFields)
            table.pAttribute(name, empty);
        table.pRowClose();
    });
}

// Only the exact text "1" of the first PARAMS/SrvInfOdo allows installation reports.
bool fReportsAllowed(const xmlNode* qel) {
    const xmlNode* params = fElementFind(qel->children, "PARAMS");
    return params && fFieldText(fElementFind(params->children, "SrvInfOdo")) == "1";
}

} // namespace

bool fCatalogueImport(const std::string& programFolder, bool& srvInfOdo, TMessages& messages) {
    srvInfOdo = false;
    const std::string catalogue = programFolder + "dat_web.xml";
    std::error_code ec;
    if (!std::filesystem::exists(catalogue, ec)) return false;

    const auto& rules = fSectionRules();
    std::vector<TDatapacketText> outputs;
    try {
        for (const TSectionRule& rule : rules)
            outputs.emplace_back(rule.schema());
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
                    pSectionRowsAppend(section, rules[i], outputs[i]);
                }
            }
        }
        // Saving only after the whole catalogue was read: a damaged catalogue leaves every table
        // file of the previous refresh in place.
        for (std::size_t i = 0; i < rules.size(); ++i)
            outputs[i].pSave(programFolder + std::string(rules[i].fileName));
    } catch (const std::exception& e) {
        messages.pError(kXmlError + std::string(e.what()));
        return false;
    }
    return !failed;
}

} // namespace qel
