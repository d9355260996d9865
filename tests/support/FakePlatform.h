#pragma once
// Stand-ins for the operating system's services: a machine that is offline, a desktop that refuses
// to open an address, a program that cannot be started. Each records what it was asked.
#include "platform/InternetState.h"
#include "platform/ProgramStart.h"
#include "platform/ShellOpener.h"

#include <memory>
#include <string>
#include <vector>

namespace qel::test {

class TFakeInternet final : public TInternetState {
  public:
    bool connected = false; // offline unless a test says otherwise
    std::string failure;    // when set, the state cannot be determined: this is the detail
    int calls = 0;

    bool fInternetConnected(std::string& message, std::string& detail) override {
        ++calls;
        message.clear();
        detail = failure;
        if (!failure.empty()) message = "POZOR ! Chyba pri zisťovaní pripojenia na internet !";
        return connected && failure.empty();
    }
};

class TFakeShellOpener final : public TShellOpener {
  public:
    bool accepts = false; // opening fails unless a test says otherwise
    std::vector<std::string> targets;

    bool fShellOpen(const std::string& target) override {
        targets.push_back(target);
        return accepts;
    }
};

// Programs that end as soon as they are waited for.
class TFakeProgramStarter final : public TProgramStarter {
  public:
    std::string failure = "no such program"; // start fails with this error; empty: starts
    std::vector<std::string> paths;

    std::unique_ptr<TStartedProgram> fStart(const std::string& path, const std::string&,
                                            std::string& error) override {
        paths.push_back(path);
        error = failure;
        if (!failure.empty()) return nullptr;
        return std::make_unique<TEndedProgram>();
    }

  private:
    struct TEndedProgram final : TStartedProgram {
        bool fWait() override { return true; }
        void pCancel() override {}
        bool fRunning() override { return false; }
    };
};

} // namespace qel::test
