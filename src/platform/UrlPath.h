#pragma once
// Catalogue paths may hold blanks and Slovak letters, which an address must not carry as they are.
#include <string>
#include <string_view>

namespace qel {

// The address with every blank and every byte outside ASCII of its path percent-encoded ("%20",
// "%C3%A1"); scheme, host, port, query, fragment and everything already encoded stay as they are.
std::string fUrlPathEncoded(std::string_view url);

} // namespace qel
