#pragma once
// The settings that reach the maker's web server, read once at start and handed down to the parts
// that talk to it. The two keys are secrets: nothing writes them to a log, a message or a window.
#include <string>

namespace qel {

struct TWebSettings {
    std::string WebBase;     // https address of the web server, ending with "/"
    std::string CaFile;      // optional CA bundle of a private authority, added to the system's
    std::string OdoKey;      // access key of the report endpoint
    std::string ScrambleKey; // key that scrambles the report's values
    std::string SigKey{};    // Base64 of the maker's Ed25519 public key for packages; empty: unchecked
};

// What is wrong with a web base address; each feature that needs it words the fault its own way.
enum class TWebBaseFault {
    None,
    Missing,        // empty
    NotHttps,       // does not begin with "https://"
    NoHost,         // nothing between "https://" and the next "/"
    NoTrailingSlash // the paths of the catalogue are appended to it directly
};

TWebBaseFault fWebBaseFault(const std::string& webBase);

} // namespace qel
