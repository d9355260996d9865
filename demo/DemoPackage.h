#pragma once
// Update packages of the demo server: a ZIP archive whose setup program (a shell script, started
// directly) puts the agenda's new executable into the suite the package was unpacked in.
#include "DemoAgendas.h"

#include <string>

namespace qel::demo {

// The setup script: from its own folder it climbs to the nearest folder named drive_c (the suite
// root of the demo) and replaces the program's executable there with the one beside it.
std::string fSetupScript(const TDemoProgram& program, const TDemoUpdate& update);

// The package of one update: setup.exe (mode 0755), the new executable with the update's version
// and date in its version resource, and a short read-me; in the folder <Age>-A<Ver> for agendas
// that keep their setup there.
std::string fUpdatePackage(const TDemoAgenda& agenda, const TDemoUpdate& update);

} // namespace qel::demo
