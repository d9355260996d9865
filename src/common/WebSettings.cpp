/*
 * Checks a web base address in a fixed order and returns only the first fault it finds.
 */
#include "common/WebSettings.h"

#include "common/AsciiCase.h"

#include <string_view>

namespace qel {

namespace {

constexpr std::string_view kScheme = "https://";

} // namespace

TWebBaseFault fWebBaseFault(const std::string& webBase) {
    if (webBase.empty()) return TWebBaseFault::Missing;
    // URL schemes ignore letter case.
    if (!fStartsWithIgnoringAsciiCase(webBase, kScheme)) return TWebBaseFault::NotHttps;
    const auto hostEnd = webBase.find('/', kScheme.size());
    if (hostEnd == kScheme.size() || webBase.size() == kScheme.size()) return TWebBaseFault::NoHost;
    if (webBase.back() != '/') return TWebBaseFault::NoTrailingSlash;
    return TWebBaseFault::None;
}

} // namespace qel
