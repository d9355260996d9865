#include "platform/Debugger.h"
#include "platform/Display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qel {
namespace {

// Sets or unsets an environment variable for one scope and restores it afterwards.
class TEnvScope {
  public:
    TEnvScope(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~TEnvScope() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Display, NeedsDisplayOrWaylandDisplay) {
    TEnvScope display("DISPLAY", nullptr);
    TEnvScope wayland("WAYLAND_DISPLAY", nullptr);
    EXPECT_FALSE(fHasDisplay());
    {
        TEnvScope empty("DISPLAY", "");
        EXPECT_FALSE(fHasDisplay());
    }
    {
        TEnvScope x("DISPLAY", ":0");
        EXPECT_TRUE(fHasDisplay());
    }
    TEnvScope w("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_TRUE(fHasDisplay());
}

TEST(Debugger, SeesATracer) {
    // Whether this test process itself is traced depends on how it was started; a child that asks to
    // be traced by us is traced for certain, one that does not is not.
    for (bool traced : {false, true}) {
        int pipeFd[2];
        ASSERT_EQ(pipe(pipeFd), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFd[0]);
            if (traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(3);
            const char answer = fDebuggerAttached() ? '1' : '0';
            _exit(write(pipeFd[1], &answer, 1) == 1 ? 0 : 4);
        }
        close(pipeFd[1]);
        char answer = '?';
        const auto got = read(pipeFd[0], &answer, 1);
        close(pipeFd[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (traced && WIFEXITED(status) && WEXITSTATUS(status) == 3)
            GTEST_SKIP() << "ptrace is not permitted here";
        ASSERT_EQ(got, 1);
        EXPECT_EQ(answer, traced ? '1' : '0') << "traced=" << traced;
    }
}

} // namespace
} // namespace qel
