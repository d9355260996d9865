/*
 * Converts release dates and version numbers between a dotted form and a form used as a key, and
 * turns verdict codes into the Slovak texts shown to the user. The conversions decode UTF-8 first
 * and pick characters by fixed position, so they check the shape of a text but not that its parts
 * are digits. Both text functions read their code through fCodeNumber, each with its own fallback
 * for a code that is not a number. Nothing here keeps state, so calls can come in any order.
 */
#include "analysis/VersionRules.h"

#include "common/Text.h"

#include <climits>

namespace qel {

namespace {

// Characters from..to (1-based, inclusive) of a decoded text.
std::u32string fChars(const std::u32string& text, std::size_t from, std::size_t to) {
    // Callers check the length first: a from beyond the text's end plus one would make substr
    // throw.
    return text.substr(from - 1, to - from + 1);
}

} // namespace

// An empty text or a lone sign has no digits and gives the fallback; "+30" and "030" both give 30.
int fCodeNumber(const std::string& code, int fallback) {
    std::size_t i = 0;
    bool negative = false;
    if (i < code.size() && (code[i] == '+' || code[i] == '-')) {
        negative = code[i] == '-';
        ++i;
    }
    if (i == code.size()) return fallback;
    long long value = 0;
    for (; i < code.size(); ++i) {
        if (code[i] < '0' || code[i] > '9') return fallback;
        value = value * 10 + (code[i] - '0');
        // Stopping here keeps long long from overflowing on long digit runs. One above INT_MAX
        // still passes, because "-2147483648" needs it before the sign is applied.
        if (value > static_cast<long long>(INT_MAX) + 1) return fallback;
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return fallback;
    return static_cast<int>(value);
}

std::string fDateSortable(const std::string& dotted) {
    const std::u32string d = fUtf8ToU32(dotted);
    // "05.11.2023" passes and becomes "2023-11-05"; "5.11.2023" has nine characters and gives the
    // empty text.
    if (d.size() != 10 || d[2] != U'.' || d[5] != U'.') return {};
    return fU32ToUtf8(fChars(d, 7, 10) + U"-" + fChars(d, 4, 5) + U"-" + fChars(d, 1, 2));
}

std::string fDateDotted(const std::string& sortable) {
    const std::u32string d = fUtf8ToU32(sortable);
    if (d.size() != 10 || d[4] != U'-' || d[7] != U'-') return {};
    return fU32ToUtf8(fChars(d, 9, 10) + U"." + fChars(d, 6, 7) + U"." + fChars(d, 1, 4));
}

std::string fVersionCompact(const std::string& dotted) {
    const std::u32string v = fUtf8ToU32(dotted);
    const std::size_t l = v.size();
    if (l < 7) return {};
    // The separators at L-5, L-3 and L-1 are dropped unseen: two-digit parts do not survive.
    return fU32ToUtf8(fChars(v, 1, l - 6) + v[l - 5] + v[l - 3] + v[l - 1]);
}

// The last three characters become one part each and the rest the first part, so "14015" splits
// into 14, 0, 1 and 5.
std::string fVersionDotted(const std::string& compact) {
    const std::u32string v = fUtf8ToU32(compact);
    const std::size_t l = v.size();
    if (l < 4) return {};
    return fU32ToUtf8(fChars(v, 1, l - 3) + U"." + v[l - 3] + U"." + v[l - 2] + U"." + v[l - 1]);
}

std::string fInstructionText(const std::string& code, const std::string& requiredIde,
                             const std::string& requiredVer, const std::string& installedIde) {
    // An empty or unreadable code counts as 0 and gets the web update text, whereas fAgendaNote
    // takes it as not installed.
    switch (fCodeNumber(code, 0)) {
    case 0:
        return "Aktualizácie je potrebné previesť cez web! Aktuálna verzia na disku je príliš stará!";
    case 10:
        // The version is named only when the prerequisite is the installed program itself;
        // requiredVer is expected in compact form.
        if (requiredIde == installedIde)
            return "Aktualizáciu je potrebné previesť neskôr, po inštalácii požadovanej verzie v" +
                   fVersionDotted(requiredVer) + " !";
        return "Aktualizáciu je potrebné previesť neskôr, po inštalácii požadovaného programu !";
    case 20:
        return "Tlačidlom INŠTALOVAŤ preveďte aktualizáciu programu!";
    case 29:
        return "Používate síce aktuálnu verziu programu, ale so starším dátumom vydania!";
    case 30:
        return "Používate aktuálnu verziu programu!";
    case 31:
        return "Používate aktuálnu verziu programu, dokonca s novším dátumom vydania!";
    case 40:
        return "Používate novú verziu programu, ktorá zatiaľ nebola publikovaná!";
    default:
        return {};
    }
}

std::string fAgendaNote(const std::string& code) {
    const int number = fCodeNumber(code, -1);
    // Codes 10 to 20 share one note, though fInstructionText tells 10 and 20 apart.
    if (number >= 10 && number <= 20) return "Nainštalujte chýbajúce verzie!";
    switch (number) {
    case -1:
        return "Agenda nie je inštalovaná!";
    case 0:
        return "Nainštalujte verzie z web stránky QEL!";
    case 29:
        return "Používate síce aktuálnu verziu, ale so starším dátumom vydania!";
    case 30:
        return "Používate aktuálnu verziu!";
    case 31:
        return "Používate aktuálnu verziu, dokonca s novším dátumom vydania!";
    case 40:
        return "Používate novšiu verziu!";
    default:
        return {};
    }
}

// Compares character by character, not by numeric value: "9" sorts after "14".
int fOrdinalCompare(const std::string& a, const std::string& b) {
    // The order is that of UTF-16 code units. Every character of the code page 1250 lies in the
    // Basic Multilingual Plane, where code-unit order equals code-point order.
    return fCodePointCompare(a, b);
}

} // namespace qel
