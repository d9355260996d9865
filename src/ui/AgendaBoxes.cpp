/*
 * Turns table rows and a "#"-separated list into check box records, and the ticked records back
 * into such a list. Helpers convert between a code and its widget name and limit the dialog's
 * height.
 */
#include "ui/AgendaBoxes.h"

#include "catalogue/Table.h"

#include <algorithm>
#include <stdexcept>

namespace qel {

bool fIgnoredListHas(const std::string& list, const std::string& code) {
    // Items start at each "#"; text before the first one belongs to no item.
    for (size_t at = list.find('#'); at != std::string::npos;) {
        const size_t next = list.find('#', at + 1);
        const size_t end = next == std::string::npos ? list.size() : next;
        // In "#Oby#Rob" the first pass compares characters 1 to 3, "Oby"; the second finds no
        // further "#" and compares up to the end, "Rob".
        if (list.compare(at + 1, end - at - 1, code) == 0) return true;
        at = next;
    }
    return false;
}

std::vector<TAgendaBox> fAgendaBoxes(const TTable& tIde, const std::string& oAktIgn) {
    std::vector<TAgendaBox> boxes;
    if (!tIde.Active()) return boxes;
    const int age = tIde.FieldIndex("Age");
    const int nam = tIde.FieldIndex("Nam");
    // Checked before any row is read; when both fields are missing, the error names Age.
    if (age < 0 || nam < 0)
        throw std::runtime_error("Field '" + std::string(age < 0 ? "Age" : "Nam") + "' not found");
    const int rows = tIde.RecordCount();
    for (int recNo = 1; recNo <= rows; ++recNo) {
        std::string code = tIde.FieldAt(recNo, age);
        const bool seen =
            std::any_of(boxes.begin(), boxes.end(), [&](const TAgendaBox& box) { return box.code == code; });
        if (seen) continue;
        // Must be asked before the next line moves code into the box, after which its content
        // can't be relied on.
        const bool ticked = fIgnoredListHas(oAktIgn, code);
        boxes.push_back({std::move(code), tIde.FieldAt(recNo, nam), ticked});
    }
    return boxes;
}

std::string fIgnoredListBuild(const std::vector<TAgendaBox>& boxes) {
    std::string list;
    for (const TAgendaBox& box : boxes)
        if (box.ticked) list += "#" + box.code;
    return list;
}

std::string fAgendaBoxName(const std::string& code) {
    return "cb" + code;
}

std::string fAgendaBoxCode(const std::string& boxName) {
    // Searching backwards from position 0 can match only at the very start, so a "cb" further
    // inside the name doesn't count.
    if (boxName.rfind("cb", 0) != 0) throw std::runtime_error("Not an agenda box: " + boxName);
    return boxName.substr(2);
}

int fOptionsHeight(int boxCount, int availableHeight) {
    // Ten boxes ask for 305 pixels; with 250 available the result is 250.
    return std::min(boxCount * 20 + 105, availableHeight);
}

} // namespace qel
