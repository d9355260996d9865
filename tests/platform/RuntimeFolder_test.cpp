// The private runtime folder of the single instance and the peer check of its connections.
#include "platform/LocalPeer.h"
#include "platform/RuntimeFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {
namespace {

namespace fs = std::filesystem;

// The mask keeps the permission bits together with set-id and sticky and drops the file type. A
// path that cannot be read gives 0, which never equals the 0700 the tests expect, so a missing
// folder fails the comparison.
mode_t fMode(const fs::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

class RuntimeFolderTest : public ::testing::Test {
  protected:
    // The mode is set by a separate chmod because the one given at creation passes through the
    // umask, which would usually strip bits from 0777 or 01777. A folder that already exists gets
    // the new mode too, and the name may hold several levels, as in "tmp/qelupd-0".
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
    // Giving a folder away needs root, so this case runs for root alone. The mode stays 0700,
    // which leaves the owner as the one reason to refuse it.
    if (geteuid() == 0) {
        const std::string foreign = fFolder("foreign", 0700);
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(fFolderIsPrivate(foreign));
    }
}

TEST_F(RuntimeFolderTest, FirstPrivateCandidateWins) {
    const std::string open = fFolder("open", 0777);
    const std::string own = fFolder("own", 0700);
    const std::string home = (dir.path() / "home").string();
    const std::string temp = (dir.path() / "qelupd-0").string();
    std::string error;
    // The empty name and the 0777 folder are passed over and the third candidate is taken. The two
    // checks after it show that a choice made among the candidates leaves no fallback folder
    // behind.
    EXPECT_EQ(fRuntimeFolderChoose({"", open, own}, home, temp, error), own);
    EXPECT_FALSE(fs::exists(home));
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(RuntimeFolderTest, HomeFallbackIsMadePrivateWithItsParents) {
    const std::string fallback = (dir.path() / "home/.cache/qelupd/run-host").string();
    const std::string temp = (dir.path() / "qelupd-0").string();
    std::string error;
    // Neither candidate can serve: one is readable by others, the other does not exist and is not
    // created. Nothing of the fallback path exists yet, so every level from "home" down has to be
    // made.
    EXPECT_EQ(fRuntimeFolderChoose({fFolder("open", 0755), (dir.path() / "missing").string()}, fallback, temp,
                                   error),
              fallback);
    EXPECT_EQ(fMode(fallback), 0700u);
    EXPECT_FALSE(fs::exists(temp));
    // One of ours left open is closed again.
    chmod(fallback.c_str(), 0755);
    EXPECT_EQ(fRuntimeFolderChoose({}, fallback, temp, error), fallback);
    EXPECT_EQ(fMode(fallback), 0700u);
}

TEST_F(RuntimeFolderTest, WithoutAHomeToWriteTheTemporaryFolderServes) {
    // A home that is a file, or none at all: a service account, a locked-down user.
    const std::string shared = fFolder("tmp", 01777);
    const std::string temp = shared + "/qelupd-0";
    // The first home lies below a regular file, so no folder can be made there; the second is
    // empty. The first round creates the temporary folder and the second finds it already there
    // with mode 0700, so both making and reusing it are covered.
    for (const std::string& home : {dir.write("home-file", "x") + "/.cache/qelupd/run-host", std::string()}) {
        std::string error;
        EXPECT_EQ(fRuntimeFolderChoose({}, home, temp, error), temp) << error;
        EXPECT_EQ(fMode(temp), 0700u);
    }
}

TEST_F(RuntimeFolderTest, TemporaryFallbackIsTakenOnlyAsItStands) {
    const std::string shared = fFolder("tmp", 01777);
    const std::string name = shared + "/qelupd-0";
    const std::string own = fFolder("own", 0700);
    struct TCase {
        const char* what;
        std::function<void()> plant;
        const char* reason;
    };
    const std::vector<TCase> cases{
        {"a link to a private folder of ours", [&] { fs::create_directory_symlink(own, name); },
         "not a folder of this user"},
        {"a file", [&] { dir.write("tmp/qelupd-0", "x"); }, "not a folder of this user"},
        {"a folder of ours open to others", [&] { fFolder("tmp/qelupd-0", 0755); }, "open to other users"},
        {"a folder of another user",
         [&] {
             // Without root this plants nothing, and the loop below skips the case because the
             // name does not exist. An ASSERT inside the lambda leaves only the lambda, not the
             // test.
             if (geteuid() != 0) return;
             fFolder("tmp/qelupd-0", 0700);
             ASSERT_EQ(chown(name.c_str(), 65534, 65534), 0);
         },
         "not a folder of this user"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // For a link this removes the link itself and not the folder it points to, so "own" stays
        // intact.
        fs::remove_all(name);
        c.plant();
        if (!fs::exists(fs::symlink_status(name))) continue; // the other user's case needs root
        // The status is taken without following links; otherwise the planted link would be
        // reported as the private folder behind it.
        const fs::file_status before = fs::symlink_status(name);
        std::string error;
        EXPECT_EQ(fRuntimeFolderChoose({}, "", name, error), "");
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The message has to explain both refusals: the home that was not given and the temporary
        // folder that was found unfit.
        EXPECT_NE(error.find("no home folder"), std::string::npos) << error;
        // Unlike the home fallback, which is closed again when found open, a refused temporary
        // folder keeps its type and mode: the 0755 one is still 0755 afterwards.
        EXPECT_EQ(fs::symlink_status(name).type(), before.type());
        EXPECT_EQ(fs::symlink_status(name).permissions(), before.permissions()) << "never repaired";
    }
    // Its parent is the system's: never made.
    std::string error;
    EXPECT_EQ(fRuntimeFolderChoose({}, "", (dir.path() / "no-tmp/qelupd-0").string(), error), "");
    EXPECT_FALSE(fs::exists(dir.path() / "no-tmp"));
}

TEST_F(RuntimeFolderTest, HomeFallbackThatCannotBeOursIsRefused) {
    std::string error;
    const std::string file = dir.write("taken", "x");
    // The parent of this path does not exist, so the temporary fallback fails as well and cannot
    // hide the refusal of the home folder.
    const std::string noTemp = (dir.path() / "no-tmp/qelupd-0").string();
    EXPECT_EQ(fRuntimeFolderChoose({}, file, noTemp, error), "");
    EXPECT_NE(error.find(file), std::string::npos) << error;
    if (geteuid() == 0) {
        const std::string foreign = fFolder("foreign", 0700);
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        // Cleared so that the text found below can only come from this second call.
        error.clear();
        EXPECT_EQ(fRuntimeFolderChoose({}, foreign, noTemp, error), "");
        EXPECT_NE(error.find("not a folder of this user"), std::string::npos) << error;
    }
}

TEST(LocalPeer, SameUserAtTheOtherEnd) {
    // This process creates both ends, so the user at the other end is necessarily its own.
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(fPeerIsSameUser(pair[0]));
    close(pair[0]);
    close(pair[1]);
    EXPECT_FALSE(fPeerIsSameUser(-1));
}

} // namespace
} // namespace qel
