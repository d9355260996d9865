#include "install/GaugeScale.h"

#include <algorithm>
#include <limits>

namespace qel {

TGaugeScaled fGaugeScaled(std::int64_t current, std::int64_t maximum) {
    constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
    // A range of 0 .. 0 is Qt's endless busy animation; an announced size of 0 is an empty answer.
    if (maximum <= 0) return {0, 1};
    int shift = 0;
    while ((maximum >> shift) > kIntMax)
        ++shift;
    const std::int64_t scaledMax = maximum >> shift;
    const std::int64_t scaledPos = std::clamp<std::int64_t>(current >> shift, 0, scaledMax);
    return {static_cast<int>(scaledPos), static_cast<int>(scaledMax)};
}

} // namespace qel
