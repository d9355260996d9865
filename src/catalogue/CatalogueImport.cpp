#include "catalogue/CatalogueImport.h"

#include "catalogue/CatalogueReader.h"
#include "catalogue/DatapacketText.h"
#include "catalogue/TableSchemas.h"
#include "common/Text.h"

#include <array>
#include <exception>
#include <filesystem>
#include <stdexcept>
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

// Turns each record into a row of its section's table file as the walk hands it over, and reads
// whether the catalogue allows installation reports.
class TImportVisitor final : public TCatalogueVisitor {
  public:
    TImportVisitor(const std::array<TSectionRule, 3>& rules, std::vector<TDatapacketText>& outputs)
        : rules_(rules), outputs_(outputs) {
        for (std::size_t i = 0; i < rules.size(); ++i) {
            for (const TFieldRule& field : rules[i].fields)
                names_[i].push_back(field.name);
            values_[i].resize(names_[i].size());
        }
    }

    // Only the exact text "1" of the first SrvInfOdo allows installation reports.
    void pParams(const xmlNode* params) override {
        reportsAllowed = fFieldText(fElementFind(params->children, "SrvInfOdo")) == "1";
    }

    // One row per record, in document order.
    void pRecord(std::size_t section, const xmlNode* record) override {
        const TSectionRule& rule = rules_[section];
        std::vector<std::string>& values = values_[section];
        pFieldsRead(record, names_[section], values);
        TDatapacketText& table = outputs_[section];
        table.pRowOpen();
        for (std::size_t i = 0; i < values.size(); ++i)
            table.pAttribute(rule.fields[i].name, fValueApply(std::move(values[i]), rule.fields[i].rule));
        for (std::string_view name : rule.emptyFields)
            table.pAttribute(name, empty_);
        table.pRowClose();
    }

    bool reportsAllowed = false;

  private:
    const std::array<TSectionRule, 3>& rules_;
    std::vector<TDatapacketText>& outputs_;
    std::array<std::vector<std::string_view>, 3> names_;
    std::array<std::vector<std::string>, 3> values_;
    const std::string empty_;
};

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
            outputs.emplace_back(rule.schema(), programFolder + std::string(rule.fileName));
    } catch (const std::exception& e) {
        messages.pError(kSchemaError + std::string(e.what()));
        return false;
    }

    bool failed = false;
    try {
        std::array<std::string_view, 3> sections{};
        for (std::size_t i = 0; i < rules.size(); ++i)
            sections[i] = rules[i].section;
        TImportVisitor visitor(rules, outputs);
        // The walk reads the whole document first: one that is not well-formed is reported as
        // such alone. The parts are then reported in the catalogue's own order, the parameters
        // first and then the sections, each stopping at its first error.
        const TCatalogueOutline outline = fCatalogueWalk(catalogue, sections, visitor);
        if (!outline.qelFound) {
            failed = true;
            messages.pError(fMissingNodeMessage("QEL"));
        } else {
            if (!outline.paramsError.empty()) throw std::runtime_error(outline.paramsError);
            srvInfOdo = outline.paramsFound && visitor.reportsAllowed;
            for (std::size_t i = 0; i < rules.size(); ++i) {
                if (!outline.sectionFound[i]) {
                    failed = true;
                    messages.pError(fMissingNodeMessage(rules[i].section));
                } else if (!outline.sectionError[i].empty()) {
                    throw std::runtime_error(outline.sectionError[i]);
                }
            }
        }
        // The rows went to temporaries beside the files; they replace the files only after the
        // whole catalogue was read, so a damaged catalogue leaves every table file of the previous
        // refresh in place.
        for (std::size_t i = 0; i < rules.size(); ++i)
            outputs[i].pSave(programFolder + std::string(rules[i].fileName));
    } catch (const std::exception& e) {
        messages.pError(kXmlError + std::string(e.what()));
        return false;
    }
    return !failed;
}

} // namespace qel
