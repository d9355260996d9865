#pragma once
// Starting a program and waiting for its end, behind interfaces that a test can replace. The wait
// may run on a worker thread while the window that started it stays responsive and can give up
// waiting when it closes.
#include <memory>
#include <string>

namespace qel {

// One started program together with the processes it starts: a setup that hands its work to a
// child and ends has not finished while the child runs.
class TStartedProgram {
  public:
    virtual ~TStartedProgram() = default;
    // Blocks until the program and every process it started have ended (true) or the wait was
    // cancelled (false). One thread waits.
    virtual bool fWait() = 0;
    // From any thread: a running fWait returns false at once, and so does every later one while the
    // program runs. The program itself runs on; it belongs to the user, who completes it in its own
    // windows.
    virtual void pCancel() = 0;
    // Whether the program or a process it started still runs; never blocks. A folder they work in
    // must not be removed while this is true.
    virtual bool fRunning() = 0;
    // The process group the program and its helpers run in, so that another process can tell
    // whether they still run; 0 when they share ours.
    virtual int fProcessGroup() const { return 0; }
};

class TProgramStarter {
  public:
    virtual ~TProgramStarter() = default;
    // Starts the program at path. parameters, when not empty, is its one argument: no shell splits
    // it. Null with error set when the program could not be started.
    virtual std::unique_ptr<TStartedProgram> fStart(const std::string& path, const std::string& parameters,
                                                    std::string& error) = 0;
};

} // namespace qel
