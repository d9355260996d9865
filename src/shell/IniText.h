#pragma once
// The content of an INI file in memory: looking a value up and setting one while keeping every
// other line. The file functions of IniFile.h read and write through these.
#include <string>
#include <string_view>

namespace qel {

// The longest value a read returns, in characters.
inline constexpr std::size_t kIniValueMaxChars = 2047;

// The value of key in section, as the profile functions return it: blanks around it and one pair
// of matching enclosing quotes (' or ") removed, cut at kIniValueMaxChars characters. Empty when
// the section or the key is missing. The first section and the first key of a name count.
std::string fIniTextValue(std::string_view content, std::string_view section, std::string_view key);

// content with key in section set to value: the first such key is rewritten in place, else the key
// is added at the end of the section, else the section is added at the end of the text. Every other
// line stays as it was, with the text's own line endings (CRLF for a text that has none yet).
std::string fIniTextWithValue(std::string_view content, std::string_view section, std::string_view key,
                              std::string_view value);

} // namespace qel
