/*
 * Builds an agenda's version-notes pages as Slovak HTML, and the plain-text change list of a
 * single version. fNotesPage has fPageHtml put the whole page together as UTF-8 text, with one
 * fSection per version in the page's range, and converts the finished text at the end when the
 * older page is asked for. Section ids and change-list paths come from one function each, so a
 * link is spelled the same way as its target. Nothing is kept between calls.
 */
#include "DemoNotes.h"

#include "analysis/VersionRules.h"
#include "support/CatalogueGenerator.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace qel::demo {

namespace {

// The site's page builder gives every section a class of its own; any stable text serves.
std::string fBuilderClass(const std::string& id) {
    // The unsigned arithmetic wraps at 32 bits, so the same id gives the same class on each run.
    // The cast to unsigned char keeps a byte above 127 from being sign-extended into the upper
    // bits. Eight hex digits and the terminator fill the nine characters of text exactly.
    std::uint32_t hash = 2166136261u;
    for (const char c : id)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return std::string("section mcb-section mcb-section-") + text;
}

std::string fSection(const TDemoAgenda& agenda, std::size_t index, bool older, const std::string& webBase) {
    const TDemoUpdate& u = agenda.updates[index];
    // The program is looked up per update, not per agenda, so versions of one agenda may carry
    // different program names.
    const std::string id = fSectionId(agenda, u);
    // The windows-1250 page cannot hold the bullet itself; the site writes it as a reference there.
    const std::string bullet = older ? "&#10625; " : "⦁ ";
    std::string html = "<div id=\"" + id + "\" class=\"" + fBuilderClass(id) +
                       "\"><div class=\"section_wrapper mcb-section-inner\"><div class=\"wrap mcb-wrap one\">"
                       "<h3>" +
                       fDemoProgram(agenda, u.ide).nam + " – verzia " + fVersionDotted(u.ver) + " zo dňa " +
                       fDateDotted(u.dat) + "</h3>\n";
    for (const std::string& note : u.notes)
        html += "<p>" + bullet + note + "</p>\n";
    // webBase ends with "/" and the path has no leading one, so plain joining gives a valid
    // address.
    html += "<p><a href=\"" + webBase + fChangeListPath(agenda, u) + "\" target=\"_blank\">Zoznam zmien</a>";
    // The following entry of updates is taken as the previous version, so the list has to run from
    // newest to oldest. With three updates, index 0 names update 1, and index 2 gets no such link.
    if (index + 1 < agenda.updates.size()) {
        const TDemoUpdate& previous = agenda.updates[index + 1];
        html += " · <a href=\"#" + fSectionId(agenda, previous) + "\" target=_blank>Predchádzajúca verzia " +
                fVersionDotted(previous.ver) + "</a>";
    }
    return html + "</p>\n</div></div></div>\n";
}

std::string fPageHtml(const TDemoAgenda& agenda, bool older, const std::string& webBase) {
    // The title comes from the first update, so an agenda needs at least one; front() on an empty
    // list is undefined.
    const std::string title = fDemoProgram(agenda, agenda.updates.front().ide).nam;
    // The charset declared here must match the header and the conversion chosen in fNotesPage from
    // the same flag.
    std::string html =
        std::string("<!DOCTYPE html>\n<html lang=\"sk-SK\">\n<head>\n<meta charset=\"") +
        (older ? "windows-1250" : "UTF-8") + "\">\n<title>" + title + " – " +
        (older ? "staršie verzie" : "popis verzií") +
        "</title>\n"
        "<link rel=\"stylesheet\" href=\"/wp-content/themes/qel/style.css\">\n"
        "</head>\n<body class=\"page-template-default page\">\n<div id=\"Wrapper\">\n"
        "<div id=\"Header_wrapper\"><header id=\"Header\">\n"
        "<nav id=\"menu\"><ul><li><a href=\"/\">Úvod</a></li><li><a href=\"/agendy/\">Agendy</a></li>";
    if (fHasOlderPage(agenda))
        html += "<li><a href=\"/" + (older ? fNotesPath(agenda) : fOlderNotesPath(agenda)) + "\">" +
                (older ? "Aktuálne verzie" : "Staršie verzie") + "</a></li>";
    html += "</ul></nav>\n</header></div>\n"
            "<div id=\"Content\"><div class=\"content_wrapper clearfix\"><div class=\"sections_group\">"
            "<div class=\"entry-content\">\n";
    if (!older)
        html +=
            "<div id=\"vNew\" class=\"section mcb-section mcb-section-news\"><div class=\"section_wrapper\">"
            "<h2>Novinky</h2><p>Ďalšiu verziu pripravujeme na január.</p></div></div>\n";
    // The two pages split the updates at currentPageVersions. With 3 and five updates the current
    // page shows indexes 0 to 2 and the older one 3 and 4. With only two updates std::min stops
    // the current page at 2, and the older range, from 3 to 2, runs no loop.
    const std::size_t from = older ? agenda.currentPageVersions : 0;
    const std::size_t to =
        older ? agenda.updates.size() : std::min(agenda.currentPageVersions, agenda.updates.size());
    for (std::size_t i = from; i < to; ++i)
        html += fSection(agenda, i, older, webBase);
    html += "<div class=\"section mcb-section mcb-section-contact\"><div class=\"section_wrapper\">"
            "<p>Otázky k verziám: <a "
            "href=\"mailto:podpora@qel.example\">podpora@qel.example</a></p></div></div>\n"
            "</div></div></div></div>\n"
            "<footer id=\"Footer\"><div class=\"widgets_wrapper\">© QEL s.r.o.</div></footer>\n</div>\n"
            "<script src=\"/wp-includes/js/jquery.min.js\"></script>\n</body>\n</html>\n";
    return html;
}

} // namespace

// For example, ide "ABCD01" and version "1210" give "secABCD_1210" with long ids and "v1210"
// without. An ide shorter than four characters is taken whole.
std::string fSectionId(const TDemoAgenda& agenda, const TDemoUpdate& update) {
    return agenda.longIds ? "sec" + update.ide.substr(0, 4) + "_" + update.ver : "v" + update.ver;
}

// The demo server stores the change list under this same path, so a change here moves the link and
// the resource together.
std::string fChangeListPath(const TDemoAgenda& agenda, const TDemoUpdate& update) {
    return "subory/" + fSlug(agenda) + "-" + update.ver + ".txt";
}

std::string fChangeListText(const TDemoAgenda& agenda, const TDemoUpdate& update) {
    std::string text = fDemoProgram(agenda, update.ide).nam + " " + fVersionDotted(update.ver) + " (" +
                       fDateDotted(update.dat) + ")\r\n";
    for (const std::string& note : update.notes)
        text += "- " + note + "\r\n";
    return text;
}

TDemoPage fNotesPage(const TDemoAgenda& agenda, bool older, const std::string& webBase) {
    const std::string html = fPageHtml(agenda, older, webBase);
    // Converted only as a whole, since the pieces joined in fPageHtml must share one encoding
    // until then.
    if (older) return {"text/html; charset=windows-1250", qel::test::fToWindows1250(html)};
    return {"text/html; charset=UTF-8", html};
}

} // namespace qel::demo
