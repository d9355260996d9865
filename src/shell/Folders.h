#pragma once
// Where the program finds its files: program folder, suite root, settings files, ignored agendas.
#include <string>

namespace qel {

struct TFolders {
    std::string programFolder; // ends with the path separator
    std::string suiteRoot;     // ends with the path separator
    std::string settingsFile;  // programFolder + "qelupd.ini"
};

// executablePath: full path of the running program. home: the value of QELUPD_HOME, or null/empty
// when it is not set; when set it names the program folder instead of the executable's folder.
// Suite root: the nearest ancestor of the program folder named "drive_c", else "/".
TFolders fFoldersDetermine(const std::string& executablePath, const char* home);

// The full path of the running executable (/proc/self/exe on Linux).
std::string fExecutablePath();

// Suite root + a catalogue path written with backslashes. Backslashes become "/"; when the path does
// not exist as written, each component is matched against the folder's entries without regard to
// letter case. Returns the resolved path, or the plainly joined path when nothing matches.
// For many paths in one pass, keep one TSuitePathResolver (shell/SuitePath.h) instead.
std::string fSuitePath(const std::string& suiteRoot, const std::string& catalogueRelative);

// The ignored-agenda list (AktIgn) read from the settings file.
std::string fIgnoredAgendasRead(const TFolders& folders);

// The menu settings file, suiteRoot + "QEL/MENU/menu.ini" in the letter case the suite has now. The
// host suite may create or rename it while the program runs, so it is resolved at every read and
// never kept.
std::string fMenuSettingsFile(const TFolders& folders);

// QelZtu from the menu settings file; empty when the file or the key is missing.
std::string fQelZtuRead(const TFolders& folders);

} // namespace qel
