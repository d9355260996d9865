#include "install/NotesPage.h"

#include "common/AtomicFile.h"
#include "common/Text.h"
#include "common/Windows1250.h"
#include "install/HtmlDecode.h"
#include "install/NotesSections.h"
#include "install/ViewablePage.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace qel {

namespace {

const std::string kNotesPageName = "qel_ver.html";
const std::string kErrorPageName = "qel_ver_err.html";

void pErrorAppend(std::string& errors, const std::string& piece) {
    if (!errors.empty()) errors += "<br>";
    errors += piece;
}

// Lines of the local pages end with CR LF, also those inside a section; parsing reads both alike.
void pCrLfAppend(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a bare LF gains a CR; an LF that already follows one is copied as it is, so no CR
        // is doubled.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    out += "\r\n";
}

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, or the loop would keep finding it.
std::string fReplaceAll(std::string text, std::string_view pattern, std::string_view by) {
    for (std::size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + by.size()))
        text.replace(at, pattern.size(), by);
    return text;
}

// Text from the file system (a folder name) need not be UTF-8; its damaged bytes become U+FFFD.
std::string fValidUtf8(std::string_view text) {
    return fIsUtf8(text) ? std::string(text) : fU32ToUtf8(fUtf8ToU32(text));
}

std::string fWindows1250(std::string_view utf8) {
    std::string bytes;
    pWindows1250Append(bytes, fValidUtf8(utf8));
    return bytes;
}

// Writes the page and reads it back as the view will; nothing when either fails.
std::optional<TLocalPage> fPageWrite(const std::string& path, std::string_view bytes) {
    try {
        pWriteFileAtomic(path, bytes);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    // The returned html comes from this second read, not from bytes, so a file that was written
    // but cannot be read counts as a failure too.
    std::optional<std::string> html = fViewablePageRead(path);
    if (!html) return std::nullopt;
    return TLocalPage{path, std::move(*html)};
}

} // namespace

std::string fNotesPagePath(const std::string& programFolder) {
    return programFolder + kNotesPageName;
}

bool fNavigateError(TNotesBrowser browser, std::string_view url, bool koniecStartu, std::string& errors,
                    std::string& nav) {
    const std::string where(url);
    switch (browser) {
    case TNotesBrowser::Akt:
        pErrorAppend(errors, "Chyba pri načítaní stránky aktuálnych verzií " + where + " ...");
        nav += "e01";
        return false;
    case TNotesBrowser::Old:
        pErrorAppend(errors, "Chyba pri načítaní stránky starších verzií " + where + " ...");
        nav += "e02";
        return false;
    case TNotesBrowser::Final:
        break;
    }
    // Before the first page has loaded the failure is just recorded, and the earlier messages stay
    // in front of it.
    if (!koniecStartu) {
        pErrorAppend(errors, "Chyba pri načítaní finálnej stránky " + where + " ...");
        nav += "e03";
        return false;
    }
    // Clearing first leaves this link's message alone in errors. nav is not cleared: "e01" becomes
    // "e01e04".
    errors.clear();
    pErrorAppend(errors, "Chyba pri načítaní odkazu " + where + " ...");
    nav += "e04";
    return true;
}

std::string fFinalCaption(const TNotesValues& values, const std::string& lastShownVersion) {
    std::string caption = "Popis - " + values.xNam + " v" + values.xVer;
    // With xNam "Abc", xVer "1205" and last shown "1203" the caption is "Popis - Abc v1205 ..
    // v1203"; with last shown "1205" or empty it ends at "v1205".
    if (!lastShownVersion.empty() && lastShownVersion != values.xVer) caption += " .. v" + lastShownVersion;
    return caption;
}

std::string fNotesPageBytes(const std::vector<std::string>& pageBuffer) {
    std::string text;
    for (const std::string& line : pageBuffer)
        pCrLfAppend(text, line);
    // The replacement must come before the encoding: windows-1250 has the bullet U+2022 but not
    // U+2981, which would otherwise end up as a numeric reference.
    return fWindows1250(fReplaceAll(std::move(text), "\u2981 ", "\u2022 "));
}

TLocalPage fErrorPageShow(const std::string& programFolder, std::string& errors) {
    // This also changes the caller's string, which afterwards holds the text that was shown.
    if (errors.empty()) errors = "Požadovanú stránku sa nepodarilo zobraziť ...";
    std::string html;
    for (const std::string& line :
         {std::string("<html>"), std::string("  <head><meta charset=\"Win-1250\"></head>"),
          std::string("  <body>"), "    <h4>" + errors + "</h4>", std::string("  </body>"),
          std::string("</html>")})
        pCrLfAppend(html, line);
    if (auto page = fPageWrite(programFolder + kErrorPageName, fWindows1250(html))) return std::move(*page);
    // Last resort when the error file fails: the empty path marks a page without a file, and the
    // text is mended here because it skips the encoding that would have done it.
    return TLocalPage{{}, fValidUtf8(html)};
}

TFinalPage fFinalPageShow(const TNotesValues& values, const std::string& programFolder,
                          const std::vector<std::string>& pageBuffer, const std::string& lastShownVersion,
                          std::string& errors, std::string& nav) {
    TFinalPage shown;
    shown.caption = fFinalCaption(values, lastShownVersion);
    const std::string path = fNotesPagePath(programFolder);
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error, and a page that does
    // not exist yet is no error. Removing comes before all the exits below, so those that show the
    // error page do not leave the old notes behind.
    std::filesystem::remove(path, ignored);
    if (pageBuffer.empty()) {
        shown.page = fErrorPageShow(programFolder, errors);
        return shown;
    }
    // A buffer past the cap is not made into a page at all.
    if (fPageBufferBytes(pageBuffer) <= kNotesPageTextCap) {
        if (auto page = fPageWrite(path, fNotesPageBytes(pageBuffer))) {
            shown.notesShown = true;
            shown.page = std::move(*page);
            return shown;
        }
    }
    // Reached both by a buffer past the cap and by a failed write or read. The result can be
    // dropped because the error page follows anyway, and errors is no longer empty, so its default
    // text is not used.
    fNavigateError(TNotesBrowser::Final, path, false, errors, nav);
    shown.page = fErrorPageShow(programFolder, errors);
    return shown;
}

} // namespace qel
