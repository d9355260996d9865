// The private runtime folder of the single instance and the peer check of its connections.
#include "platform/LocalPeer.h"
#include "platform/RuntimeFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {
namespace {

namespace fs = std::filesystem;

mode_t fMode(const fs::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

class RuntimeFolderTest : public ::testing::Test {
  protected:
    std::string fFolder(const std::string& name, mode_t mode) const {
        const fs::path path = dir.path() / name;
        fs::create_directories(path);
        chmod(path.c_str(), mode);
        return path.string();
    }
    test::TTempDir dir;
};

TEST_F(RuntimeFolderTest, OnlyAFolderOfOursClosedToOthersIsPrivate) {
    EXPECT_TRUE(fFolderIsPrivate(fFolder("own", 0700)));
    EXPECT_FALSE(fFolderIsPrivate(fFolder("group", 0750)));
    EXPECT_FALSE(fFolderIsPrivate(fFolder("world", 01777))); // as /tmp
    EXPECT_FALSE(fFolderIsPrivate((dir.path() / "missing").string()));
    EXPECT_FALSE(fFolderIsPrivate(dir.write("file", "x")));
    EXPECT_FALSE(fFolderIsPrivate(""));
    if (geteuid() == 0) {
        const std::string foreign = fFolder("foreign", 0700);
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(fFolderIsPrivate(foreign));
    }
}

TEST_F(RuntimeFolderTest, FirstPrivateCandidateWins) {
    const std::string open = fFolder("open", 0777);
    const std::string own = fFolder("own", 0700);
    const std::string fallback = (dir.path() / "fallback").string();
    std::string error;
    EXPECT_EQ(fRuntimeFolderChoose({"", open, own}, fallback, error), own);
    EXPECT_FALSE(fs::exists(fallback));
}

TEST_F(RuntimeFolderTest, FallbackIsMadePrivateWithItsParents) {
    const std::string fallback = (dir.path() / "home/.cache/qelupd/run-host").string();
    std::string error;
    EXPECT_EQ(
        fRuntimeFolderChoose({fFolder("open", 0755), (dir.path() / "missing").string()}, fallback, error),
        fallback);
    EXPECT_EQ(fMode(fallback), 0700u);
    // One of ours left open is closed again.
    chmod(fallback.c_str(), 0755);
    EXPECT_EQ(fRuntimeFolderChoose({}, fallback, error), fallback);
    EXPECT_EQ(fMode(fallback), 0700u);
}

TEST_F(RuntimeFolderTest, FallbackThatCannotBeOursIsRefused) {
    std::string error;
    const std::string file = dir.write("taken", "x");
    EXPECT_EQ(fRuntimeFolderChoose({}, file, error), "");
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_EQ(fRuntimeFolderChoose({}, "", error), "");
    EXPECT_FALSE(error.empty());
    if (geteuid() == 0) {
        const std::string foreign = fFolder("foreign", 0700);
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        error.clear();
        EXPECT_EQ(fRuntimeFolderChoose({}, foreign, error), "");
        EXPECT_NE(error.find("not a folder of this user"), std::string::npos) << error;
    }
}

TEST(LocalPeer, SameUserAtTheOtherEnd) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(fPeerIsSameUser(pair[0]));
    close(pair[0]);
    close(pair[1]);
    EXPECT_FALSE(fPeerIsSameUser(-1));
}

} // namespace
} // namespace qel
