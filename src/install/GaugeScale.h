#pragma once
// Byte counts of a download on a gauge whose range is an int.
#include <cstdint>

namespace qel {

struct TGaugeScaled {
    int position = 0;
    int maximum = 0;
};

// The gauge's maximum and position for current of maximum bytes: both divided by the same power of
// two until the maximum fits an int, the position limited to 0 .. maximum (the header bytes make
// the count pass the announced size near the end). A maximum of 0 or below gives position 0 of
// maximum 1: the gauge shows 0 %, never a range of 0 .. 0.
TGaugeScaled fGaugeScaled(std::int64_t current, std::int64_t maximum);

} // namespace qel
