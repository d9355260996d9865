#include "ui/TfData.h"

#include "common/Text.h"

#include <initializer_list>
#include <string_view>

namespace qel {

namespace {

const char* const kIndexName = "Index1";
const char* const kUpdatesCondition = " Exc<='29' ";
const char* const kCorrectCondition = " Exc>'29' ";

std::string fReplaceAll(std::string_view text, char from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == from)
            out += to;
        else
            out += c;
    }
    return out;
}

// Binds a table to its file and, when fields are given, makes "Index1" on them its active index.
void pTableBind(TTable& table, const std::string& path, const char* indexFields) {
    table.Close();
    table.setFileName(path);
    if (indexFields) {
        table.AddIndex(kIndexName, indexFields);
        table.setIndexName(kIndexName);
    }
}

} // namespace

std::string fIgnoredFilter(const std::string& ignoredAgendas) {
    if (ignoredAgendas.empty()) return {};
    // A quote inside a code would end the quoted text early and break every filter built from the
    // list, so it is written twice, as the filter syntax wants. "#" has no letter case, so the
    // case-insensitive replacement is a plain one. The first five characters are "' AND" for a
    // well-formed list; counting characters keeps a malformed list with letters outside ASCII valid
    // UTF-8 (the table engine then rejects the condition).
    const std::string quoted = fReplaceAll(ignoredAgendas, '\'', "''");
    const std::u32string replaced = fUtf8ToU32(fReplaceAll(quoted, '#', "' AND Age<>'"));
    const std::u32string kept = replaced.size() > 5 ? replaced.substr(5) : std::u32string();
    return fU32ToUtf8(kept) + "'";
}

TfData::TfData() {
    ptAfterOpenScroll(false);
}

void TfData::pDataSetIntro(const std::string& programFolder, const std::string& ignoredAgendas) {
    pTableBind(tUpd, programFolder + "dat_upd.xml", nullptr);
    pTableBind(tIde, programFolder + "dat_ide.xml", nullptr);
    pTableBind(tAge, programFolder + "dat_age.xml", "Por");
    pTableBind(tAkt1, programFolder + "dat_akt.xml", "Dat;Por");
    pTableBind(tAkt2, programFolder + "dat_akt.xml", "Por;Dat");
    pFilterSet(ignoredAgendas);
}

void TfData::pFilterSet(const std::string& ignoredAgendas) {
    std::string labCom;
    if (ignoredAgendas.empty()) {
        tAkt1.setFilter(kUpdatesCondition);
        tAkt2.setFilter(kCorrectCondition);
        tAge.setFilter("");
        labCom = "  Ignorované agendy: žiadne";
    } else {
        const std::string condition = fIgnoredFilter(ignoredAgendas);
        tAkt1.setFilter(std::string(kUpdatesCondition) + "AND " + condition);
        tAkt2.setFilter(std::string(kCorrectCondition) + "AND " + condition);
        tAge.setFilter(condition);
        labCom = "  Ignorované agendy: " + fTrim(fReplaceAll(ignoredAgendas, '#', " "));
    }
    // The agenda view leaves the ignored agendas out at all times; the two lists get their filters
    // switched on by the refresh once they are open.
    tAge.setFiltered(true);
    if (onLabCom) onLabCom(labCom);
}

void TfData::ptAfterOpenScroll(bool zap) {
    for (TTable* table : {&tUpd, &tIde, &tAge, &tAkt1, &tAkt2}) {
        if (zap) {
            table->setAfterOpen([this](TTable& t) { tAfterOpen(t); });
            table->setAfterScroll([this](TTable& t) { tAfterScroll(t); });
        } else {
            table->setAfterOpen(nullptr);
            table->setAfterScroll(nullptr);
        }
    }
}

void TfData::tAfterOpen(TTable& table) {
    // A table with rows gets an after-scroll event of its own when it opens; an empty one would
    // otherwise show no counter at all.
    if (table.RecordCount() <= 0) tAfterScroll(table);
}

void TfData::tAfterScroll(TTable& table) {
    for (TPage page : {TPage::Akt1, TPage::Akt2, TPage::Age, TPage::Ide, TPage::Upd}) {
        if (&fTable(page) != &table) continue;
        if (onCounter)
            onCounter(page, std::to_string(table.RecNo()) + " / " + std::to_string(table.RecordCount()));
        return;
    }
}

TTable& TfData::fTable(TPage page) {
    switch (page) {
    case TPage::Akt1:
        return tAkt1;
    case TPage::Akt2:
        return tAkt2;
    case TPage::Age:
        return tAge;
    case TPage::Ide:
        return tIde;
    case TPage::Upd:
        return tUpd;
    }
    return tUpd;
}

} // namespace qel
