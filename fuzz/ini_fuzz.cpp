// Reads and rewrites settings text of any shape; a value just written must read back unchanged.
#include "shell/IniText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    (void)qel::fIniTextValue(content, "OPTIONS", "AktIgn");
    const std::string written = qel::fIniTextWithValue(content, "OPTIONS", "AktIgn", "#Oby#Rob");
    if (qel::fIniTextValue(written, "options", "aktign") != "#Oby#Rob") std::abort();
    // Rewriting the same value again changes nothing.
    if (qel::fIniTextWithValue(written, "OPTIONS", "AktIgn", "#Oby#Rob") != written) std::abort();
    return 0;
}
