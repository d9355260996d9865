/*
 * Creates the FIFO and polls its writing end from a thread until the destructor stops and joins
 * that thread and removes the path.
 */
#include "support/FifoWatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <utility>

namespace qel::test {

TFifoWatch::TFifoWatch(std::string path) : path_(std::move(path)) {
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path_);
    thread_ = std::thread([this] {
        while (!stop_) {
            // Without a reader O_NONBLOCK makes open fail at once instead of blocking, so stop_ is
            // still looked at.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                opened_ = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

TFifoWatch::~TFifoWatch() {
    stop_ = true;
    thread_.join();
    ::unlink(path_.c_str());
}

} // namespace qel::test
