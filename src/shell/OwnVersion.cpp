/*
 * Supplies the program's version values, fixed at build time, and a status line showing version
 * and date. The overload without a values argument passes the compiled set to the one that copies
 * and grades it.
 */
#include "shell/OwnVersion.h"

namespace qel {

TOwnVersionValues fOwnVersionCompiled() {
    return {QEL_COMPANY_NAME, QEL_FILE_VERSION, QEL_LEGAL_COPYRIGHT, QEL_FILE_DATUM};
}

int fOwnVersionInfo(std::string& company, std::string& fileVersion, std::string& copyright,
                    std::string& fileDatum) {
    return fOwnVersionInfo(fOwnVersionCompiled(), company, fileVersion, copyright, fileDatum);
}

int fOwnVersionInfo(const TOwnVersionValues& values, std::string& company, std::string& fileVersion,
                    std::string& copyright, std::string& fileDatum) {
    company = values.company;
    fileVersion = values.fileVersion;
    copyright = values.copyright;
    fileDatum = values.fileDatum;
    const int present = !company.empty() + !fileVersion.empty() + !copyright.empty() + !fileDatum.empty();
    if (present == 4) return 0;
    if (present == 0) return 2;
    return 1;
}

std::string fOwnVersionStatusText(const std::string& fileVersion, const std::string& fileDatum) {
    return "  QEL-Aktualizácie v" + fileVersion + " zo dňa " + fileDatum;
}

} // namespace qel
