#include "common/Cp852.h"

#include <cerrno>
#include <stdexcept>

namespace qel {

TCp852Decoder::TCp852Decoder() : cd_(iconv_open("UTF-8", "CP852")) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("The system cannot convert the code page 852 (iconv)");
}

TCp852Decoder::~TCp852Decoder() {
    iconv_close(cd_);
}

std::string TCp852Decoder::fToUtf8(std::string_view bytes) {
    // A byte becomes at most three UTF-8 bytes, so one pass with this room always completes.
    std::string out(bytes.size() * 3, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(cd_, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno != EILSEQ && errno != EINVAL) break;
        // Not expected for this code page; keep the name readable rather than failing on it.
        *to++ = '?';
        --outLeft;
        ++in;
        --inLeft;
    }
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace qel
