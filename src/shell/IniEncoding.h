#pragma once
// The encodings of INI files, told apart as the system's profile functions tell them: a UTF-16
// byte-order mark means UTF-16, a UTF-8 one UTF-8; otherwise valid UTF-8 is UTF-8 and anything else
// windows-1250.
// The INI text functions work on UTF-8; a file is decoded for them and encoded back in its own form.
#include <string>
#include <string_view>

namespace qel {

enum class TIniEncoding { utf8, utf16le, utf16be, windows1250 };

struct TIniDecoded {
    TIniEncoding encoding = TIniEncoding::utf8;
    // UTF-8. A byte-order mark stays at the start as U+FEFF, so it is written back as it was.
    std::string text;
    // False when UTF-16 bytes did not form characters (an odd last byte, a lone surrogate): they
    // read as U+FFFD, and writing the text back would change them.
    bool exact = true;
};

TIniDecoded fIniDecode(std::string_view bytes);

// text (UTF-8) in the encoding a decoded file had. A character that windows-1250 lacks makes the
// whole text go out as UTF-8, the one form that then keeps every character and still reads back.
std::string fIniEncode(std::string_view text, TIniEncoding encoding);

} // namespace qel
