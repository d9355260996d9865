/*
 * Works out the argument list that starts a program, telling Windows executables by their content
 * and not by their file name, and searches a folder list for an executable.
 */
#include "platform/LaunchCommand.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace qel {

namespace {

constexpr std::streamoff kLfanewOffset = 0x3C;

} // namespace

bool fIsPeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 64> dos{};
    if (!in.read(reinterpret_cast<char*>(dos.data()), dos.size())) return false;
    if (dos[0] != 'M' || dos[1] != 'Z') return false;
    std::uint32_t lfanew = 0;
    // The offset is stored low byte first, so the loop starts at the highest: bytes 80 00 00 00 at
    // 0x3C give 0x80. The last index, 0x3C + 3 = 63, is the end of dos.
    for (int i = 3; i >= 0; --i)
        lfanew = (lfanew << 8) | dos[kLfanewOffset + i];
    std::array<char, 4> signature{};
    if (!in.seekg(lfanew) || !in.read(signature.data(), signature.size())) return false;
    return signature == std::array<char, 4>{'P', 'E', '\0', '\0'};
}

std::string fFindOnPath(const std::string& name, const std::string& pathList) {
    std::size_t start = 0;
    while (start <= pathList.size()) {
        std::size_t end = pathList.find(':', start);
        if (end == std::string::npos) end = pathList.size();
        if (end > start) {
            const std::string candidate = pathList.substr(start, end - start) + "/" + name;
            std::error_code ec;
            // A folder can pass the X_OK test too, hence the check for a regular file.
            if (std::filesystem::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::vector<std::string> fLaunchCommand(const std::string& path, const std::string& parameters,
                                        const std::string& wine) {
    std::vector<std::string> command;
    if (!wine.empty() && fIsPeFile(path)) command.push_back(wine);
    command.push_back(path);
    // Not split at blanks: "-a -b" reaches the program as a single argument.
    if (!parameters.empty()) command.push_back(parameters);
    return command;
}

} // namespace qel
