/*
 * Reads the system clock as local calendar time and formats such a time as text.
 */
#include "install/ReportTimeStamp.h"

#include <array>
#include <chrono>

namespace qel {

std::tm fLocalNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string fTimeStamp(const std::tm& local) {
    std::array<char, 32> text{};
    // A four-digit year gives 19 characters, well within the 32.
    const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text.data(), length);
}

} // namespace qel
