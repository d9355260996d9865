#pragma once
// What every test of the installation button's sequence stands on: a program folder with its TEMP
// folder, the window's recording view and message port, an online machine, a starter that records
// instead of starting, and the trail.
#include "install/InstallSequence.h"
#include "support/FakePlatform.h"
#include "support/RecordingInstallView.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"
#include "support/TestStepRunners.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace qel::test {

class TInstallSequenceFixture : public ::testing::Test {
  protected:
    TInstallSequenceFixture() {
        std::filesystem::create_directories(dir.path() / "prog" / "TEMP");
        internet.connected = true;
        starter.failure.clear();
    }

    // Rob's update 14016 from source, trusting the shared test authority.
    TInstallInputs fInputs(const std::string& source) {
        using namespace std::chrono_literals;
        TInstallInputs inputs;
        inputs.programFolder = dir.folder() + "prog/";
        inputs.source = source;
        inputs.xAge = "Rob";
        inputs.xVer = "14016";
        inputs.access.trust.caFile = dir.write("ca.pem", fSharedAuthority().fCertificatePem());
        inputs.access.limits.connect = 5000ms;
        inputs.access.limits.lowSpeedTime = 2s;
        return inputs;
    }
    std::string fWork() const { return (dir.path() / "prog" / "TEMP" / "TEMP-QEL").string(); }
    std::string fPackage() const { return fWork() + "/qel_akt.zip"; }
    // A download's part lives beside the work folder, which every press empties.
    std::string fPart() const { return (dir.path() / "prog" / "TEMP" / "qel_akt.zip.part").string(); }

    TTempDir dir;
    TRecordingInstallView view;
    TRecordingMessages messages;
    TFakeInternet internet;
    TFakeProgramStarter starter;
    TInPlaceRunner inPlace;
    std::string Nav;
};

} // namespace qel::test
