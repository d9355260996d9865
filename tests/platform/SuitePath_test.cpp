#include "platform/SuitePath.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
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

TEST_F(SuitePathResolverTest, OneResolverAnswersEveryPathOfAPass) {
    // catalogue path -> the path below the root that the pass must see
    const std::vector<std::pair<std::string, std::string>> cases{
        {"QEL\\rob\\ROB.EXE", "QEL/ROB/Rob.exe"}, // "ROB" sorts before "Rob"
        {"qel\\Rob\\rob.exe", "QEL/Rob/rob.exe"}, // an existing spelling is kept
        {"QEL\\ROB\\rob.exe", "QEL/ROB/Rob.exe"},
        {"QEL\\ÚČTOVNÍCTVO\\UCT.exe", "QEL/Účtovníctvo/uct.exe"},
        {"QEL\\mzd\\mzd.exe", "QEL/Mzd/MZD.EXE"},
        {"QEL\\Oby\\oby.exe", "QEL/Oby/oby.exe"},
        {"ABC\\x.exe", "ABC/x.exe"},
        {"", ""},
        {"..\\outside.exe", "outside.exe"},
        {"QEL\\x\\..\\mzd\\Mzd.exe", "QEL/Mzd/MZD.EXE"},
        {"QEL\\MZD", "QEL/Mzd"},
        {"QEL\\mzd\\nové\\x.exe", "QEL/Mzd/nové/x.exe"}, // a file still to be created
    };
    TSuitePathResolver resolver(root);
    // Twice over, so the second round answers from listings the first round cached.
    for (int round = 0; round < 2; ++round)
        for (const auto& [path, expected] : cases)
            EXPECT_EQ(resolver.fPath(path), root + expected) << path << " round " << round;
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
