/*
 * Makes the ZIP archive that updates one program of the demo suite. fUpdatePackage looks up the
 * program of the update and packs the script from fSetupScript, an executable stamped with the
 * version and date, and a read-me. Script and archive both take the executable's name from
 * fFileName, so the script finds the file beside it.
 */
#include "DemoPackage.h"

#include "analysis/VersionRules.h"
#include "support/PeFixtureWriter.h"
#include "support/ZipWriter.h"

#include <filesystem>

namespace qel::demo {

namespace {

std::string fFileName(const TDemoProgram& program) {
    return std::filesystem::path(fExeRelative(program)).filename().string();
}

} // namespace

std::string fSetupScript(const TDemoProgram& program, const TDemoUpdate& update) {
    const std::string target = fExeRelative(program);
    // Started in /x/drive_c/QEL/UPD/TEMP, the loop stops with root at /x/drive_c; without the test
    // for "/" it would never end outside a drive_c. The copy goes to "$target.new" first and is
    // then renamed within the same folder, and set -e stops before the rename if cp fails, so the
    // old executable stays until a full copy exists.
    return "#!/bin/sh\n"
           "# Setup of " +
           program.nam + " " + fVersionDotted(update.ver) +
           " for the demo suite.\n"
           "set -eu\n"
           "here=$(cd \"$(dirname \"$0\")\" && pwd)\n"
           "root=$here\n"
           "while [ \"$(basename \"$root\")\" != drive_c ]; do\n"
           "  if [ \"$root\" = / ]; then echo \"setup: no drive_c above $here\" >&2; exit 1; fi\n"
           "  root=$(dirname \"$root\")\n"
           "done\n"
           "target=\"$root/" +
           target +
           "\"\n"
           "mkdir -p \"$(dirname \"$target\")\"\n"
           "cp \"$here/" +
           fFileName(program) +
           "\" \"$target.new\"\n"
           "mv -f \"$target.new\" \"$target\"\n"
           "echo \"setup: " +
           target + " " + fVersionDotted(update.ver) + " installed\" >&2\n";
}

std::string fUpdatePackage(const TDemoAgenda& agenda, const TDemoUpdate& update) {
    const TDemoProgram& program = fDemoProgram(agenda, update.ide);
    // Age "ABC" with version "1210" gives "ABC-A1210/"; the empty prefix puts the files at the
    // archive's root.
    const std::string folder = agenda.setupInAgendaFolder ? agenda.age + "-A" + update.ver + "/" : "";
    const std::string readMe = program.nam + " " + fVersionDotted(update.ver) + "\r\nSpustite setup.exe.\r\n";
    return qel::test::fZipArchive({
        qel::test::fZipFile(folder + "setup.exe", fSetupScript(program, update), 0755),
        qel::test::fZipFile(folder + fFileName(program),
                            qel::test::fPeWithVersion(fVersionDotted(update.ver), fDateDotted(update.dat))),
        qel::test::fZipFile(folder + "citajma.txt", readMe),
    });
}

} // namespace qel::demo
