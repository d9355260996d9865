#pragma once
// Bytes of a fetched page to UTF-8 text, the only input the HTML parser takes.
#include <optional>
#include <string>
#include <string_view>

namespace qel {

// The charset a Content-Type value names, as a response header or a meta element's content
// attribute carries it ("text/html; charset=windows-1250"); empty when it names none. The value
// may be quoted; letter case is kept.
std::string fCharsetInContentType(std::string_view contentType);

// The encoding a charset label stands for: "UTF-8", "windows-1250", or another name the system's
// converter knows (upper case); nothing for a label no converter takes. Blanks around the label and
// its letter case do not matter.
std::optional<std::string> fEncodingOfLabel(std::string_view label);

// The encoding of a page whose response and meta tags name none: valid UTF-8 stays UTF-8, anything
// else is read as windows-1250.
std::string fEncodingSniffed(std::string_view bytes);

// bytes in an encoding fEncodingOfLabel or fEncodingSniffed gave, as UTF-8. Never fails: a byte
// sequence the encoding does not define becomes U+FFFD (an unassigned byte of windows-1250 becomes
// the control character of its value, as browsers read it). A UTF-8 byte-order mark is dropped.
std::string fDecodeAs(std::string_view bytes, const std::string& encoding);

} // namespace qel
