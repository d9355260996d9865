#pragma once
// The program's own version values (CompanyName, FileVersion, LegalCopyright, FileDatum). They are
// compiled in by the build instead of being read from a version resource of the running file.
#include <string>

namespace qel {

struct TOwnVersionValues {
    std::string company;
    std::string fileVersion;
    std::string copyright;
    std::string fileDatum;
};

// The values compiled into this program; an empty value stands for one the build left out.
TOwnVersionValues fOwnVersionCompiled();

// Outputs the four values in this order and returns the status of fFileVersionInfo: 0 every value
// is present, 1 at least one is missing (output empty), 2 none is present (no version values at
// all). Status 3 (no file) cannot arise, since the values travel inside the program.
int fOwnVersionInfo(std::string& company, std::string& fileVersion, std::string& copyright,
                    std::string& fileDatum);
// The same on given values, for a build or a test that supplies its own.
int fOwnVersionInfo(const TOwnVersionValues& values, std::string& company, std::string& fileVersion,
                    std::string& copyright, std::string& fileDatum);

// First panel of the main status bar: "  QEL-Aktualizácie v" + version + " zo dňa " + date, both as
// stored, so a missing date leaves the text ending after "zo dňa ".
std::string fOwnVersionStatusText(const std::string& fileVersion, const std::string& fileDatum);

} // namespace qel
