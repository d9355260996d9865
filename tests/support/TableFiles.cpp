/*
 * Turns maps of field values into a table file, and a table file back into such maps. The schema
 * decides which fields a row gets and in what order, so a written row holds every field, and a map
 * read back has an entry even for an empty one.
 */
#include "support/TableFiles.h"

#include "support/DatapacketTree.h"

#include <stdexcept>
#include <utility>

namespace qel::test {

void pTableFileWrite(const std::string& path, const std::vector<TFieldDef>& schema,
                     const std::vector<TRowValues>& rows) {
    TXmlDoc doc;
    xmlNode* datapacket = nullptr;
    xmlNode* rowdata = nullptr;
    pDatapacketBuild(doc, schema, datapacket, rowdata);
    for (const TRowValues& row : rows) {
        // A misspelt field name in a test would otherwise vanish silently.
        for (const auto& [name, value] : row) {
            bool known = false;
            for (const TFieldDef& field : schema)
                known = known || field.name == name;
            if (!known) throw std::invalid_argument("the schema has no field " + name);
        }
        // Built in schema order, since the map would give the names alphabetically.
        std::vector<std::pair<std::string, std::string>> values;
        for (const TFieldDef& field : schema) {
            auto found = row.find(field.name);
            values.emplace_back(field.name, found == row.end() ? std::string() : found->second);
        }
        pRowAppend(rowdata, values);
    }
    // Saving comes after the last row has passed the name check, so a misspelt field leaves the
    // file at path untouched.
    pXmlDocSave(doc.get(), path);
}

std::vector<TRowValues> fTableFileRows(const std::string& path) {
    TTable table(true);
    table.setFileName(path);
    table.Open();
    std::vector<TRowValues> rows;
    // FieldByName takes its value from the row the cursor stands on, so the map is filled before
    // Next moves on.
    for (table.First(); !table.Eof(); table.Next()) {
        TRowValues row;
        for (const TFieldDef& field : table.Fields())
            row[field.name] = table.FieldByName(field.name);
        rows.push_back(std::move(row));
    }
    table.Close();
    return rows;
}

} // namespace qel::test
