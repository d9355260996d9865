#pragma once
// A FIFO that tells whether anybody opened it for reading. Opening a FIFO for reading blocks until
// a writer comes: a thread keeps trying to open the writing end without blocking, which succeeds
// only while a reader is there, notes it and closes it again, so a reader gets an empty file
// instead of hanging the test for ever.
#include <atomic>
#include <string>
#include <thread>

namespace qel::test {

class TFifoWatch {
  public:
    explicit TFifoWatch(std::string path);
    ~TFifoWatch();
    TFifoWatch(const TFifoWatch&) = delete;
    TFifoWatch& operator=(const TFifoWatch&) = delete;

    const std::string& fPath() const { return path_; }
    bool fOpened() const { return opened_; }

  private:
    std::string path_;
    std::atomic<bool> opened_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace qel::test
