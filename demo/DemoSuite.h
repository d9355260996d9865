#pragma once
// The demo suite on disk: a Wine-like drive_c with the program folder QEL/UPD/, the catalogue, the
// installed agendas' executables, the menu settings and the program's settings for the demo server.
#include <filesystem>
#include <string>

namespace qel::demo {

struct TDemoWeb {
    std::string webBase;  // https address of the demo server, ending with "/"
    std::string caFile;   // PEM file of the authority that signed the server's certificate
    std::string sigKey{}; // the server's package key (TDemoServer::fSigKey); empty: none written
};

// Lays out the suite below driveC and returns the program folder (ending with "/"). Throws
// std::runtime_error when a file cannot be written.
std::string fDemoSuiteWrite(const std::filesystem::path& driveC, const TDemoWeb& web);

// Writes bytes to path, creating its folders; throws std::runtime_error on failure.
void pFileWrite(const std::filesystem::path& path, const std::string& bytes);

} // namespace qel::demo
