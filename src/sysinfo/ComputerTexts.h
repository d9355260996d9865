#pragma once
// The computer's name, processor and memory size as the installation report writes them.
#include <cstdint>
#include <string>
#include <string_view>

namespace qel {

// The computer's name holds at most 15 characters (the NetBIOS limit); a longer host name is cut.
inline constexpr std::size_t kComputerNameMax = 15;
std::string fComputerName(std::string_view hostName);

// "AMD Ryzen 5 3600 6-Core Processor (12)": the name without surrounding blanks and the number of
// logical processors; "x (12)" when the name could not be read.
std::string fProcessorInfo(std::string_view processorName, unsigned processorCount);

// Total physical memory in mebibytes, in decimal.
std::string fMemorySize(std::uint64_t totalBytes);

} // namespace qel
