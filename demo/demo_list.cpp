// Prints what a hidden run left in a program folder: the stored AktCount, the update list of
// dat_akt.xml as the main window's two lists divide and order it (codes up to "29" by date and
// agenda order, the others by agenda order and date), with dates and versions in their display
// forms, and the agendas that are not installed. No agenda of the demo is ignored.
//
//   qel_demo_list <program folder>
#include "analysis/VersionRules.h"
#include "common/Text.h"
#include "shell/IniFile.h"
#include "support/TableFiles.h"
#include "ui/CellText.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using TRows = std::vector<qel::test::TRowValues>;

struct TColumn {
    const char* field;
    const char* title;
};

constexpr TColumn kColumns[] = {{"Dat", "Dátum"}, {"Age", "Agenda"}, {"Nam", "Program"},   {"Ver", "Verzia"},
                                {"Exc", "Kód"},   {"Fil", "Súbor"},  {"Ext", "Inštrukcia"}};

std::string fPadded(const std::string& text, std::size_t width) {
    return text + std::string(width - std::min(width, qel::fCharCount(text)), ' ');
}

void pTablePrint(const std::string& title, TRows rows, const char* first, const char* second) {
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        const int order = qel::fOrdinalCompare(a.at(first), b.at(first));
        return order != 0 ? order < 0 : qel::fOrdinalCompare(a.at(second), b.at(second)) < 0;
    });
    std::cout << title << " (" << rows.size() << "):\n";
    if (rows.empty()) return;
    std::vector<std::vector<std::string>> cells;
    std::vector<std::size_t> widths;
    for (const TColumn& column : kColumns)
        widths.push_back(qel::fCharCount(column.title));
    for (const auto& row : rows) {
        cells.emplace_back();
        for (std::size_t c = 0; c < std::size(kColumns); ++c) {
            cells.back().push_back(qel::fCellText(kColumns[c].field, row.at(kColumns[c].field)));
            widths[c] = std::max(widths[c], qel::fCharCount(cells.back().back()));
        }
    }
    const auto line = [&](auto text) {
        std::string out = " ";
        for (std::size_t c = 0; c < std::size(kColumns); ++c)
            out += " " + (c + 1 < std::size(kColumns) ? fPadded(text(c), widths[c]) : text(c));
        std::cout << out << '\n';
    };
    line([](std::size_t c) { return std::string(kColumns[c].title); });
    for (const auto& rowCells : cells)
        line([&](std::size_t c) { return rowCells[c]; });
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: qel_demo_list <program folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        std::string count;
        qel::pIniReadString((folder / "qelupd.ini").string(), "OPTIONS", "AktCount", count);
        std::cout << "AktCount: " << (count.empty() ? "not written (the refresh did not complete)" : count)
                  << '\n';
        if (!std::filesystem::exists(folder / "dat_akt.xml")) return 0;

        TRows updates, current;
        for (const auto& row : qel::test::fTableFileRows((folder / "dat_akt.xml").string()))
            (qel::fOrdinalCompare(row.at("Exc"), "29") <= 0 ? updates : current).push_back(row);
        pTablePrint("Dostupné aktualizácie", updates, "Dat", "Por");
        pTablePrint("Aktuálne verzie", current, "Por", "Dat");

        std::string notInstalled;
        for (const auto& row : qel::test::fTableFileRows((folder / "dat_age.xml").string()))
            if (row.at("Exc").empty()) notInstalled += "  " + row.at("Age") + " " + row.at("iNam") + "\n";
        if (!notInstalled.empty()) std::cout << "Neinštalované agendy:\n" << notInstalled;
    } catch (const std::exception& e) {
        std::cerr << "qel_demo_list: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
