#include "install/GaugeScale.h"

#include <algorithm>
#include <limits>

namespace qel {

TGaugeScaled fGaugeScaled(std::int64_t current, std::int64_t maximum) {
    constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
    maximum = std::max<std::int64_t>(maximum, 0);
    int shift = 0;
    while ((maximum >> shift) > kIntMax)
        ++shift;
    const std::int64_t scaledMax = maximum >> shift;
    const std::int64_t scaledPos = std::clamp<std::int64_t>(current >> shift, 0, scaledMax);
    return {static_cast<int>(scaledPos), static_cast<int>(scaledMax)};
}

} // namespace qel
