#pragma once
// What a link clicked in the notes view leaves in the installation window's event trail.
#include <string>
#include <string_view>

namespace qel {

// "p", "t" or "z" for a link to a .pdf, .txt or .zip file (extension in any letter case), empty
// for any other. The extension runs from the last dot to the end, unless a backslash or a colon
// follows that dot.
std::string fLinkTrailCode(std::string_view url);

} // namespace qel
