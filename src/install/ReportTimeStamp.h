#pragma once
// The time stamp that begins every outcome of the installation report.
#include <ctime>
#include <functional>
#include <string>

namespace qel {

// The current local date and time; tests put a fixed one in its place.
using TLocalClock = std::function<std::tm()>;
std::tm fLocalNow();

// "yyyy-mm-dd hh:mm:ss".
std::string fTimeStamp(const std::tm& local);

} // namespace qel
