#include "catalogue/CatalogueImport.h"

#include "catalogue/CatalogueReader.h"
#include "catalogue/DatapacketText.h"
#include "catalogue/TableSchemas.h"

#include <algorithm>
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

// fTrim without the copy: the values only pass through on their way into the file.
std::string_view fTrimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    return text;
}

// A view into value, or into the empty text.
std::string_view fValueApply(std::string_view value, TValueRule rule) {
    switch (rule) {
    case TValueRule::Unchanged:
        return value;
    case TValueRule::Trimmed:
        return fTrimmed(value);
    case TValueRule::BlankIsEmpty:
        return fTrimmed(value).empty() ? std::string_view() : value;
    }
    return value;
}

// Turns each record into a row of its section's table file as the walk hands it over, and reads
// whether the catalogue allows installation reports.
class TImportVisitor final : public TCatalogueVisitor {
  public:
    // stores[i], when not null, takes the rows of section i as well, in the order of its schema.
    TImportVisitor(const std::array<TSectionRule, 3>& rules, std::vector<TDatapacketText>& outputs,
                   const std::array<TRowStore*, 3>& stores)
        : rules_(rules), outputs_(outputs), stores_(stores) {
        for (std::size_t i = 0; i < rules.size(); ++i) {
            // A schema field the record does not fill is written empty (or not at all), and so
            // read back.
            for (const TFieldDef& field : rules[i].schema()) {
                const auto& fields = rules[i].fields;
                const auto found = std::find_if(fields.begin(), fields.end(), [&](const TFieldRule& rule) {
                    return rule.name == field.name;
                });
                schemaValues_[i].push_back(
                    found == fields.end() ? kNoValue : static_cast<std::size_t>(found - fields.begin()));
            }
        }
    }

    // Only the exact text "1" of the first SrvInfOdo allows installation reports.
    void pParams(const TCatalogueRecord& params) override { reportsAllowed = params.fText(0) == "1"; }

    // One row per record, in document order; a broken field leaves no row behind.
    void pRecord(std::size_t section, const TCatalogueRecord& record) override {
        const TSectionRule& rule = rules_[section];
        values_.clear();
        for (std::size_t i = 0; i < rule.fields.size(); ++i)
            values_.push_back(fValueApply(record.fText(i), rule.fields[i].rule));
        TDatapacketText& table = outputs_[section];
        table.pRowOpen();
        for (std::size_t i = 0; i < values_.size(); ++i)
            table.pAttribute(rule.fields[i].name, values_[i]);
        for (std::string_view name : rule.emptyFields)
            table.pAttribute(name, {});
        table.pRowClose();
        if (TRowStore* store = stores_[section]) {
            stored_.clear();
            for (std::size_t value : schemaValues_[section])
                stored_.push_back(value == kNoValue ? std::string_view() : values_[value]);
            store->pAppend(stored_);
        }
    }

    bool reportsAllowed = false;

  private:
    static constexpr std::size_t kNoValue = static_cast<std::size_t>(-1);

    const std::array<TSectionRule, 3>& rules_;
    std::vector<TDatapacketText>& outputs_;
    std::array<TRowStore*, 3> stores_;
    std::array<std::vector<std::size_t>, 3> schemaValues_; // per schema field its value, or kNoValue
    std::vector<std::string_view> values_;
    std::vector<std::string_view> stored_;
};

} // namespace

bool fCatalogueImport(const std::string& programFolder, bool& srvInfOdo, TMessages& messages,
                      const TImportedTables& kept) {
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
        constexpr std::array<std::string_view, 1> kParamsFields{"SrvInfOdo"};
        std::array<std::vector<std::string_view>, 3> fieldNames;
        std::array<TCatalogueSection, 3> sections{};
        for (std::size_t i = 0; i < rules.size(); ++i) {
            for (const TFieldRule& field : rules[i].fields)
                fieldNames[i].push_back(field.name);
            sections[i] = {rules[i].section, fieldNames[i]};
        }
        // Values come from the parser, so they are valid XML text that the table files carry
        // unchanged: the rows kept are the rows the files give back.
        const std::array<TTable*, 3> keptTables{kept.upd, kept.ide, nullptr};
        std::array<TRowStore, 3> keptRows;
        std::array<TRowStore*, 3> stores{};
        const std::uintmax_t catalogueSize = std::filesystem::file_size(catalogue, ec);
        for (std::size_t i = 0; i < rules.size(); ++i) {
            if (!keptTables[i]) continue;
            keptRows[i] = TRowStore(rules[i].schema().size());
            // Room from the catalogue's size, so that the rows are not copied over and over as they
            // grow: a record with every field takes "<REC></REC>" and "<X></X>" around each value.
            std::size_t recordBytes = 11;
            for (const TFieldRule& field : rules[i].fields)
                recordBytes += 2 * field.name.size() + 5;
            const auto size = ec ? std::size_t{0} : static_cast<std::size_t>(catalogueSize);
            keptRows[i].pReserve(size / recordBytes, size);
            stores[i] = &keptRows[i];
        }
        TImportVisitor visitor(rules, outputs, stores);
        // The walk reads the whole document first: one that is not well-formed is reported as
        // such alone. The parts are then reported in the catalogue's own order, the parameters
        // first and then the sections, each stopping at its first error.
        const TCatalogueOutline outline = fCatalogueWalk(catalogue, kParamsFields, sections, visitor);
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
        if (!failed) {
            for (std::size_t i = 0; i < rules.size(); ++i) {
                if (!keptTables[i]) continue;
                keptTables[i]->setFileName(programFolder + std::string(rules[i].fileName));
                keptTables[i]->OpenWritten(rules[i].schema(), std::move(keptRows[i]));
            }
        }
    } catch (const std::exception& e) {
        messages.pError(kXmlError + std::string(e.what()));
        return false;
    }
    return !failed;
}

} // namespace qel
