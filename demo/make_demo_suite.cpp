// Lays out a suite for the demo or the benchmarks under a folder: drive_c/QEL/UPD/ is the program
// folder with the catalogue dat_web.xml, drive_c/QEL/<AGENDA>/ hold the installed executables.
//
//   qel_demo_suite <folder> <web base> <ca file> [<sig key>]
//                                                 the demo's eight agendas (see DemoAgendas.h), with
//                                                 the settings that lead the program to the demo
//                                                 server at that address and take only packages
//                                                 signed by that key
//   qel_demo_suite <folder> --large <agendas> <versions>
//                                                 the generated catalogue of that size, every second
//                                                 agenda installed at its newest or middle version
//
// Prints the program folder.
#include "DemoSuite.h"
#include "support/CatalogueGenerator.h"
#include "support/PeFixtureWriter.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// The dotted form of the generator's v-th version (0 = oldest).
std::string fGeneratedDotted(int v) {
    return std::to_string(10 + v / 100) + "." + std::to_string((v / 10) % 10) + "." + std::to_string(v % 10) +
           ".0";
}

void pLargeSuite(const fs::path& driveC, int agendas, int versions) {
    qel::demo::pFileWrite(driveC / "QEL/UPD/dat_web.xml", qel::test::fCatalogueGenerate(agendas, versions));
    for (int a = 0; a < agendas; a += 2) {
        const std::string code = qel::test::fCatalogueAgendaCode(a);
        const int installed = a % 4 == 0 ? versions - 1 : versions / 2;
        qel::demo::pFileWrite(driveC / "QEL" / code / ("Qel" + code + ".exe"),
                              qel::test::fPeWithVersion(fGeneratedDotted(installed), "01.06.2026"));
    }
}

int fPositive(const char* text) {
    const int value = std::atoi(text);
    if (value <= 0) throw std::runtime_error(std::string("not a positive number: ") + text);
    return value;
}

} // namespace

int main(int argc, char* argv[]) {
    const bool large = argc == 5 && std::string(argv[2]) == "--large";
    if (argc != 4 && argc != 5 && !large) {
        std::cerr << "usage: qel_demo_suite <folder> <web base> <ca file> [<sig key>]\n"
                     "       qel_demo_suite <folder> --large <agendas> <versions>\n";
        return 2;
    }
    try {
        const fs::path driveC = fs::absolute(argv[1]) / "drive_c";
        if (large) {
            pLargeSuite(driveC, fPositive(argv[3]), fPositive(argv[4]));
            std::cout << (driveC / "QEL/UPD/").string() << '\n';
        } else {
            std::cout << qel::demo::fDemoSuiteWrite(driveC, {argv[2], argv[3], argc == 5 ? argv[4] : ""})
                      << '\n';
        }
    } catch (const std::exception& e) {
        std::cerr << "qel_demo_suite: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
