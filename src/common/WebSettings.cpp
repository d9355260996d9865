#include "common/WebSettings.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace qel {

namespace {

constexpr std::string_view kScheme = "https://";

// URL schemes ignore letter case.
bool fStartsWithScheme(const std::string& text) {
    return text.size() >= kScheme.size() &&
           std::equal(kScheme.begin(), kScheme.end(), text.begin(), [](char want, char got) {
               return want == std::tolower(static_cast<unsigned char>(got));
           });
}

} // namespace

TWebBaseFault fWebBaseFault(const std::string& webBase) {
    if (webBase.empty()) return TWebBaseFault::Missing;
    if (!fStartsWithScheme(webBase)) return TWebBaseFault::NotHttps;
    const auto hostEnd = webBase.find('/', kScheme.size());
    if (hostEnd == kScheme.size() || webBase.size() == kScheme.size()) return TWebBaseFault::NoHost;
    if (webBase.back() != '/') return TWebBaseFault::NoTrailingSlash;
    return TWebBaseFault::None;
}

} // namespace qel
