#pragma once
// Code page 852 (the DOS code page of Central Europe), in which ZIP tools of the suite's system
// write entry names that carry no UTF-8 flag.
#include <iconv.h>
#include <string>
#include <string_view>

namespace qel {

// One iconv conversion from code page 852 to UTF-8, opened once and used for many names.
class TCp852Decoder {
  public:
    // Throws std::runtime_error when the system's iconv has no code page 852.
    TCp852Decoder();
    ~TCp852Decoder();
    TCp852Decoder(const TCp852Decoder&) = delete;
    TCp852Decoder& operator=(const TCp852Decoder&) = delete;

    // Every one of the 256 byte values has a character in the code page, so any input converts.
    std::string fToUtf8(std::string_view bytes);

  private:
    iconv_t cd_;
};

} // namespace qel
