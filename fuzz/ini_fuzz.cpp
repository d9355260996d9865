// Reads and rewrites settings files of any shape; a value just written must read back unchanged,
// and a file decoded without loss must encode back to its own bytes.
#include "shell/IniEncoding.h"
#include "shell/IniText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const qel::TIniDecoded decoded = qel::fIniDecode(bytes);
    if (decoded.exact && qel::fIniEncode(decoded.text, decoded.encoding) != bytes) std::abort();
    const std::string_view content = decoded.text;
    (void)qel::fIniTextValue(content, "OPTIONS", "AktIgn");
    const std::string written = qel::fIniTextWithValue(content, "OPTIONS", "AktIgn", "#Oby#Rob");
    if (qel::fIniTextValue(written, "options", "aktign") != "#Oby#Rob") std::abort();
    // Rewriting the same value again changes nothing.
    if (qel::fIniTextWithValue(written, "OPTIONS", "AktIgn", "#Oby#Rob") != written) std::abort();
    // What is written reads back in the file's own encoding.
    const std::string encoded = qel::fIniEncode(written, decoded.encoding);
    if (qel::fIniTextValue(qel::fIniDecode(encoded).text, "OPTIONS", "AktIgn") != "#Oby#Rob") std::abort();
    return 0;
}
