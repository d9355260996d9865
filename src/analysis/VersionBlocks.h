#pragma once
// Reads values from the block tree of a version resource (VS_VERSIONINFO): the root block,
// "StringFileInfo", a string table named by language and code page, and its strings.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

enum class TVersionLookup {
    kFound,
    kMissing,   // the tree is sound, but the table or the value is not in it
    kMalformed, // a block on the way lies about its length or is cut off
};

// Looks up StringFileInfo\<table>\<name>; keys compare without regard to ASCII letter case.
// The value (UTF-16LE up to its terminator inside the value's block, whatever length the block's
// header states) is given out as UTF-8.
TVersionLookup fVersionString(const std::vector<std::uint8_t>& resource, std::string_view table,
                              std::string_view name, std::string& value);

} // namespace qel
