/*
 * Builds a synthetic update catalogue as XML text in memory and converts it to windows-1250 as the
 * last step. The three section writers append to one shared TCatalogueWriter and take their agenda
 * codes from the same function, so updates, programs and agenda records refer to each other by
 * equal codes. Every variation, such as a server edition, a prerequisite or an empty field, is
 * derived from the agenda or version number by remainders. No clock or random source is involved,
 * which keeps the output repeatable.
 */
#include "support/CatalogueGenerator.h"

#include <chrono>
#include <cstdio>
#include <iconv.h>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace qel::test {

namespace {

constexpr std::string_view kNewline = "\r\n";

// Held as UTF-8 until the final conversion, so a new name may use only characters that
// windows-1250 contains; otherwise fToWindows1250 throws. Agendas beyond the last name start again
// from the first: agenda 24 is named like agenda 0.
const char* const kProgramNames[] = {
    "Podvojné účtovníctvo",
    "Jednoduché účtovníctvo",
    "Mzdy a personalistika",
    "Skladové hospodárstvo",
    "Fakturácia",
    "Dlhodobý majetok",
    "Pokladňa",
    "Kniha jázd",
    "Daňové priznanie",
    "Cestovné príkazy",
    "Evidencia dochádzky",
    "Registratúra",
    "Objednávky a zákazky",
    "Štatistické výkazy",
    "Poľnohospodárska výroba",
    "Ťažba a predaj dreva",
    "Ročné zúčtovanie dane",
    "Ústredný register",
    "Dlžníci a veritelia",
    "Stĺpcové prehľady",
    "Ďalšie vzdelávanie",
    "Správa bytov a nebytov",
    "Kolky a poštovné",
    "Ôsma skupina majetku",
};
constexpr int kProgramNameCount = sizeof kProgramNames / sizeof kProgramNames[0];

// Changes ASCII letters only, independent of the locale, which is enough for the agenda codes it
// is given.
std::string fLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Compact version of the v-th version of an agenda (0 = oldest): major from 10, then three digits.
std::string fCompactVersion(int v) {
    // For example v = 0 gives "10000", v = 37 gives "10370" and v = 125 gives "11250". Up to v =
    // 8999 ("99990") the texts have five digits, so comparing them as text keeps the order of the
    // versions.
    return std::to_string(10 + v / 100) + std::to_string((v / 10) % 10) + std::to_string(v % 10) + "0";
}

// Sortable date: the agenda's newest version was released at the end of November 2026, each older
// one nine days earlier.
std::string fReleaseDate(int agenda, int newestFirstIndex) {
    using namespace std::chrono;
    // The remainder spreads the newest releases over a week. Agenda 9 starts two days early, on 28
    // November, and its version with index 2 lies 18 days before that: "2026-11-10". Counting in
    // sys_days carries the subtraction across months and years.
    const sys_days newest = sys_days{year{2026} / November / 30} - days{agenda % 7};
    const year_month_day date{newest - days{9 * newestFirstIndex}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// True for agendas 2, 5, 8 and so on. pUpdatesWrite and pProgramsWrite both ask here, so an update
// with the suffix S has a matching program record.
bool fHasServerEdition(int agenda) {
    return agenda % 3 == 2;
}

// Collects the document line by line, indented by two spaces per level. Names and values are
// written as they are, without escaping, so callers pass text free of XML markup characters.
class TCatalogueWriter {
  public:
    void pOpen(std::string_view name, int depth) { pLine(depth, "<" + std::string(name) + ">"); }
    void pClose(std::string_view name, int depth) { pLine(depth, "</" + std::string(name) + ">"); }
    // An empty value becomes a self-closing element, while a value of blanks keeps its blanks
    // between the tags, so a reader meets both forms.
    void pField(std::string_view name, const std::string& value, int depth) {
        const std::string tag(name);
        pLine(depth, value.empty() ? "<" + tag + "/>" : "<" + tag + ">" + value + "</" + tag + ">");
    }
    void pLine(int depth, const std::string& text) {
        out_.append(static_cast<std::size_t>(depth) * 2, ' ');
        out_ += text;
        out_ += kNewline;
    }
    std::string& text() { return out_; }

  private:
    std::string out_;
};

void pUpdatesWrite(TCatalogueWriter& w, int agendas, int versions) {
    w.pOpen("DATUPD", 1);
    for (int a = 0; a < agendas; ++a) {
        const std::string code = fCatalogueAgendaCode(a);
        for (int k = 0; k < versions; ++k) {
            // k runs from the newest record and v from the oldest version. With 12 versions the
            // first record has v = 11 and the last v = 0.
            const int v = versions - 1 - k;
            // In agendas with a server edition the odd versions belong to it: for agenda 2, v = 11
            // is listed under "A03S" and v = 10 under "A03".
            const std::string ide = fHasServerEdition(a) && v % 2 == 1 ? code + "S" : code;
            const std::string ver = fCompactVersion(v);
            w.pOpen("REC", 2);
            w.pField("Age", code, 3);
            w.pField("Ide", ide, 3);
            w.pField("Ver", ver, 3);
            w.pField("Dat", fReleaseDate(a, k), 3);
            w.pField("Fil", "upd_" + fLower(ide) + "_" + ver + ".zip", 3);
            // v = 20 requires "10100", the version ten steps back; v = 0 is left out because
            // nothing precedes it. Multiples of ten are even, so such a record is for the plain
            // program, the one Rei names. Versions ending in 5 get both elements empty, the rest
            // get neither.
            if (v % 10 == 0 && v >= 10) { // installs only over an older version
                w.pField("Rei", code, 3);
                w.pField("Rev", fCompactVersion(v - 10), 3);
            } else if (v % 10 == 5) {
                w.pField("Rei", "", 3);
                w.pField("Rev", "", 3);
            }
            w.pClose("REC", 2);
        }
    }
    w.pClose("DATUPD", 1);
}

// One record per program: an agenda with a server edition gets a second one, with the suffix S in
// Ide and in the executable's name.
void pProgramsWrite(TCatalogueWriter& w, int agendas) {
    w.pOpen("DATIDE", 1);
    for (int a = 0; a < agendas; ++a) {
        const std::string code = fCatalogueAgendaCode(a);
        const std::string name = kProgramNames[a % kProgramNameCount];
        for (int edition = 0; edition < (fHasServerEdition(a) ? 2 : 1); ++edition) {
            const std::string ide = edition == 0 ? code : code + "S";
            w.pOpen("REC", 2);
            w.pField("Age", code, 3);
            w.pField("Ide", ide, 3);
            w.pField("Nam", edition == 0 ? name : name + " - sieťová verzia", 3);
            w.pField("Exe", "QEL\\" + code + "\\Qel" + ide + ".exe", 3);
            w.pClose("REC", 2);
        }
    }
    w.pClose("DATIDE", 1);
}

void pAgendasWrite(TCatalogueWriter& w, int agendas) {
    w.pOpen("DATAGE", 1);
    for (int a = 0; a < agendas; ++a) {
        const std::string code = fCatalogueAgendaCode(a);
        const std::string lower = fLower(code);
        w.pOpen("REC", 2);
        w.pField("Age", code, 3);
        // The letters repeat after 26 agendas, so Por is not unique in a larger catalogue.
        w.pField("Por", std::string(1, static_cast<char>('A' + a % 26)), 3);
        w.pField("Web", "poznamky/" + lower + ".html", 3);
        switch (a % 4) { // a second notes page, none, an empty or a blank one
        case 0:
            w.pField("Weo", "poznamky/" + lower + "_dalsie.html", 3);
            break;
        case 1:
            w.pField("Weo", "", 3);
            break;
        case 2:
            w.pField("Weo", "   ", 3);
            break;
        default:
            break;
        }
        w.pField("Zip", "balicky/" + lower + "/", 3);
        w.pClose("REC", 2);
    }
    w.pClose("DATAGE", 1);
}

} // namespace

std::string fCatalogueAgendaCode(int agenda) {
    const int number = agenda + 1;
    // Agenda 0 gives "A01", 99 gives "B00" and 2598 gives "Z99", the last code one letter and two
    // digits can hold. A larger or negative number throws.
    if (agenda < 0 || number / 100 >= 26) throw std::out_of_range("agenda number out of range");
    std::string code(1, static_cast<char>('A' + number / 100));
    code += static_cast<char>('0' + (number / 10) % 10);
    code += static_cast<char>('0' + number % 10);
    return code;
}

// The declaration names windows-1250 although the text is still UTF-8 while it is assembled, so
// the conversion at the end must cover the whole document.
std::string fCatalogueGenerate(int agendas, int versionsPerAgenda) {
    TCatalogueWriter w;
    w.text() = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>";
    w.text() += kNewline;
    w.pOpen("QEL", 0);
    w.pOpen("PARAMS", 1);
    w.pField("SrvInfOdo", "1", 2);
    w.pClose("PARAMS", 1);
    pUpdatesWrite(w, agendas, versionsPerAgenda);
    pProgramsWrite(w, agendas);
    pAgendasWrite(w, agendas);
    w.pClose("QEL", 0);
    return fToWindows1250(w.text());
}

std::string fToWindows1250(const std::string& utf8) {
    const iconv_t cd = iconv_open("WINDOWS-1250", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert to windows-1250");
    // Closes the converter on each way out, including the throw below.
    const std::unique_ptr<void, int (*)(iconv_t)> guard(cd, &iconv_close);
    std::string out(utf8.size(), '\0'); // a code page byte never needs more than its UTF-8 form
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    // iconv stops with -1 at a character the code page lacks and at malformed UTF-8, so both end
    // in this exception.
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        throw std::runtime_error("text not representable in windows-1250");
    // outLeft counts the bytes not used. "Ž" takes two bytes in UTF-8 and one here, so one is cut
    // off.
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace qel::test
