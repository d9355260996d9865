#pragma once
// How the installation sequence gets long work off the window's thread and back: a window runs
// each step on a worker thread; tests run it in place or hold it until they let it finish.
#include <functional>

namespace qel {

class TStepRunner {
  public:
    virtual ~TStepRunner() = default;
    // Runs work away from the window's thread, then done on the window's thread. One at a time.
    virtual void pRun(std::function<void()> work, std::function<void()> done) = 0;
    // From the work: runs job on the window's thread soon.
    virtual void pPost(std::function<void()> job) = 0;
    // On the window's thread: waits for running work to end; neither its done nor a posted job
    // runs any more, then or later. Cancel the work first, so that the wait lasts a moment: the
    // sequence never stops work that cannot be cut off (unpacking) while the window is open.
    virtual void pStop() = 0;
};

} // namespace qel
