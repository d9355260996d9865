#pragma once
// The installation sequence's state and the setup program it found, which only tests ask for.
#include "install/InstallSequence.h"

#include <string>

namespace qel::test {

struct TInstallSequenceProbe {
    static TInstallState fState(const TInstallSequence& sequence) { return sequence.state_; }
    static const std::string& fSetExe(const TInstallSequence& sequence) { return sequence.SetExe; }
    // The sequence of the installation window's button (TFormInsDownload), without its Qt header.
    template <typename Download> static TInstallState fStateOf(const Download& download) {
        return fState(*download.sequence_);
    }
};

} // namespace qel::test
