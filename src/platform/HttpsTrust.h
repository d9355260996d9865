#pragma once
// Which certificate authorities a request trusts: the system's, plus a private one of the settings.
#include <string>

namespace qel {

struct THttpsTrust {
    // PEM file of private authorities, added to the system's (setting CaFile); empty for none.
    std::string caFile;
    // The system's authorities; empty: the bundle libcurl was built with.
    std::string systemBundle;
};

// The system's bundle (when readable) followed by the certificates of caFile, as one PEM text.
// Throws std::runtime_error naming caFile when it cannot be read or holds no PEM certificate.
std::string fTrustedAuthorities(const std::string& systemBundle, const std::string& caFile);

} // namespace qel
