#pragma once
// Programs started with posix_spawn, without a shell: a Windows executable through wine when wine
// is on the PATH, any other file directly. Each leads a session and process group of its own,
// without a controlling terminal, and reads its standard input from /dev/null.
#include "platform/ProgramStart.h"

#include <memory>
#include <string>

namespace qel {

class TSpawnStarter final : public TProgramStarter {
  public:
    // pathList: where wine is looked for, in the form of PATH (the process's own PATH by default).
    TSpawnStarter();
    explicit TSpawnStarter(std::string pathList) : pathList_(std::move(pathList)) {}

    std::unique_ptr<TStartedProgram> fStart(const std::string& path, const std::string& parameters,
                                            std::string& error) override;

  private:
    std::string pathList_;
};

} // namespace qel
