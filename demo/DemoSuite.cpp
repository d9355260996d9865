/*
 * Writes the demo suite's folders, executables and settings below a drive_c folder.
 * fDemoSuiteWrite puts whole files down through pFileWrite and sets single values through
 * fIniWriteString. The access and scramble keys it stores are the constants the demo server checks
 * and descrambles with, so both sides agree.
 */
#include "DemoSuite.h"

#include "DemoAgendas.h"
#include "shell/IniFile.h"
#include "support/PeFixtureWriter.h"

#include <fstream>
#include <stdexcept>

namespace qel::demo {

namespace fs = std::filesystem;

void pFileWrite(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // One test covers opening, writing and flushing, since a failed stream stays failed. Without
    // the flush a late error would surface only in the destructor, which reports nothing.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

std::string fDemoSuiteWrite(const fs::path& driveC, const TDemoWeb& web) {
    const fs::path programFolder = driveC / "QEL/UPD";
    pFileWrite(programFolder / "dat_web.xml", fDemoCatalogue());
    // An agenda with an empty installedIde counts as not installed and gets no executable.
    for (const TDemoAgenda& a : fDemoAgendas())
        if (!a.installedIde.empty())
            pFileWrite(driveC / fExeRelative(fDemoProgram(a, a.installedIde)),
                       qel::test::fPeWithVersion(a.installedVersion, a.installedDatum));

    // The installation work folder is made one level below it, never with its parents.
    fs::create_directories(programFolder / "TEMP");
    fs::create_directories(driveC / "QEL/MENU");
    fIniWriteString((driveC / "QEL/MENU/menu.ini").string(), "OPTIONS", "QelZtu", "1");

    const std::string settings = (programFolder / "qelupd.ini").string();
    const std::pair<const char*, std::string> values[] = {
        {"WebBase", web.webBase},          {"CaFile", web.caFile}, {"OdoKey", kDemoOdoKey},
        {"ScrambleKey", kDemoScrambleKey}, {"Ico", kDemoIco},      {"Obc", kDemoObc},
    };
    for (const auto& [key, value] : values)
        fIniWriteString(settings, "OPTIONS", key, value);
    if (!web.sigKey.empty()) fIniWriteString(settings, "OPTIONS", "SigKey", web.sigKey);
    // A path's string has no closing slash here, so it is added for callers.
    return programFolder.string() + "/";
}

} // namespace qel::demo
