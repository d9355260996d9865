/*
 * Four functions hand out fixed lists of name and number pairs, each built once on its function's
 * first call and kept until the program ends, so callers share one copy by reference.
 */
#include "catalogue/TableSchemas.h"

namespace qel {

const std::vector<TFieldDef>& fSchemaUpd() {
    static const std::vector<TFieldDef> schema{{"Age", 3},  {"Ide", 5}, {"Ver", 7}, {"Dat", 10},
                                               {"Fil", 50}, {"Rei", 7}, {"Rev", 7}};
    return schema;
}

const std::vector<TFieldDef>& fSchemaIde() {
    static const std::vector<TFieldDef> schema{{"Age", 3}, {"Ide", 5}, {"Nam", 50}, {"Exe", 50}};
    return schema;
}

const std::vector<TFieldDef>& fSchemaAge() {
    static const std::vector<TFieldDef> schema{
        {"Age", 3},   {"Por", 1},  {"Web", 50},  {"Weo", 50},  {"Zip", 50}, {"i", 1},
        {"iNam", 50}, {"iIde", 5}, {"iVer", 7},  {"iDat", 10}, {"p", 1},    {"pNam", 50},
        {"pIde", 5},  {"pVer", 7}, {"pDat", 10}, {"Exc", 2},   {"Exa", 100}};
    return schema;
}

// A name does not fix its number: Ide has 7 here but 5 in the other three lists, so entries cannot
// be copied across unchecked.
const std::vector<TFieldDef>& fSchemaAkt() {
    static const std::vector<TFieldDef> schema{{"Dat", 10}, {"Age", 3},  {"Por", 1}, {"Ide", 7},
                                               {"Nam", 50}, {"Ver", 7},  {"Exc", 2}, {"Ext", 100},
                                               {"Fil", 50}, {"Web", 50}, {"Weo", 50}};
    return schema;
}

} // namespace qel
