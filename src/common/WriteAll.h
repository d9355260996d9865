#pragma once
// Writing a whole buffer to a file descriptor: write(2) may take part of it, or be interrupted by a
// signal before it takes any.
#include <string_view>

namespace qel {

// True when every byte was written; false with errno set otherwise.
bool fWriteAll(int fd, std::string_view bytes);

} // namespace qel
