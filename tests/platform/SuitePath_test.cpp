#include "platform/SuitePath.h"

#include "shell/Folders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

class SuitePathResolverTest : public testing::Test {
  protected:
    void SetUp() override {
        dir.write("drive_c/QEL/Rob/rob.exe", "MZ");
        dir.write("drive_c/QEL/ROB/Rob.exe", "MZ"); // two spellings: the smallest name wins
        dir.write("drive_c/QEL/Účtovníctvo/uct.exe", "MZ");
        dir.write("drive_c/QEL/Mzd/MZD.EXE", "MZ");
        dir.write("outside.exe", "MZ");
        root = dir.folder() + "drive_c/";
    }
    test::TTempDir dir;
    std::string root;
};

TEST_F(SuitePathResolverTest, OneResolverAnswersEveryPathLikeTheOneShotForm) {
    const std::vector<std::string> paths{
        "QEL\\rob\\ROB.EXE", "qel\\Rob\\rob.exe",        "QEL\\ROB\\rob.exe", "QEL\\ÚČTOVNÍCTVO\\UCT.exe",
        "QEL\\mzd\\mzd.exe", "QEL\\Oby\\oby.exe",        "ABC\\x.exe",        "",
        "..\\outside.exe",   "QEL\\x\\..\\mzd\\Mzd.exe", "QEL\\MZD",          "QEL\\mzd\\nové\\x.exe"};
    TSuitePathResolver resolver(root);
    // Twice over, so the second round answers from listings the first round cached.
    for (int round = 0; round < 2; ++round)
        for (const std::string& path : paths)
            EXPECT_EQ(resolver.fPath(path), fSuitePath(root, path)) << path << " round " << round;
    EXPECT_EQ(resolver.fPath("QEL\\rob\\ROB.EXE"), root + "QEL/ROB/Rob.exe");
}

TEST_F(SuitePathResolverTest, EntriesCreatedAfterAPassAreSeenByTheNextPass) {
    {
        TSuitePathResolver pass(root);
        EXPECT_EQ(pass.fPath("QEL\\NIC\\nic.exe"), root + "QEL/NIC/nic.exe");
    }
    dir.write("drive_c/QEL/Nic/Nic.exe", "MZ");
    TSuitePathResolver nextPass(root);
    EXPECT_EQ(nextPass.fPath("QEL\\NIC\\nic.exe"), root + "QEL/Nic/Nic.exe");
}

} // namespace
} // namespace qel
