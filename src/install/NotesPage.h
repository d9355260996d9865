#pragma once
// The local pages the visible notes view shows: the version-notes page assembled from the taken
// sections (program folder + "qel_ver.html") and the notes error page ("qel_ver_err.html"), and
// the page-loading error texts that lead to the latter. Both files are windows-1250 on every
// platform: the error page declares that charset and the maker's sections were written for it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct TNotesValues;

enum class TNotesBrowser {
    Akt,   // the current versions' page
    Old,   // the older versions' page
    Final, // the visible notes view
};

// A page for the notes view. path is the file it was read from; empty when no file could be
// written or read and html is shown straight from memory.
struct TLocalPage {
    std::string path;
    std::string html; // UTF-8
};

// The version-notes page of the program folder: programFolder + "qel_ver.html".
std::string fNotesPagePath(const std::string& programFolder);

// Records that a browser could not load url: appends its text to errors (pieces separated by
// "<br>") and its code ("e01" ... "e04") to nav. True when the error page is to be shown now: a
// link of the visible view failed after its first page had loaded (koniecStartu), which also
// clears the earlier errors.
bool fNavigateError(TNotesBrowser browser, std::string_view url, bool koniecStartu, std::string& errors,
                    std::string& nav);

// "Popis - " + xNam + " v" + xVer, and " .. v" + the last shown version when one was shown that is
// not the offered one.
std::string fFinalCaption(const TNotesValues& values, const std::string& lastShownVersion);

// The bytes of the version-notes page: one buffer line per line, every line ended by CR LF, "⦁ "
// written as "• ", in windows-1250 with numeric character references for what it lacks.
std::string fNotesPageBytes(const std::vector<std::string>& pageBuffer);

// ShowHtml_Error: writes the notes error page with errors (set to "Požadovanú stránku sa
// nepodarilo zobraziť ..." when empty) and returns it for the view.
TLocalPage fErrorPageShow(const std::string& programFolder, std::string& errors);

struct TFinalPage {
    std::string caption;     // of tsWebFinal
    bool notesShown = false; // false: the error page stands in for the notes (bbRefresh disabled)
    TLocalPage page;
};

// pFinalPageShow without the window: the caption, the version-notes page deleted and written anew
// from the page buffer, or the error page when the buffer is empty. A notes page that cannot be
// written or read back, or whose buffer is past kNotesPageTextCap, is recorded as the final view's
// navigate error ("e03") and the error page is shown instead, so a page of an earlier update is
// never on view.
TFinalPage fFinalPageShow(const TNotesValues& values, const std::string& programFolder,
                          const std::vector<std::string>& pageBuffer, const std::string& lastShownVersion,
                          std::string& errors, std::string& nav);

} // namespace qel
