/*
 * Keeps one list in whichever of three vectors bytes_ selects, while the other two stay empty.
 * Storing a value first runs pWidenFor, which moves the whole list to a wider vector if the value
 * does not fit; the list does not narrow again.
 */
#include "catalogue/PackedOffsets.h"

#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace qel {

namespace {

// Calls use(vector) with whichever of the three holds the values.
template <typename TUse>
decltype(auto) fWithActive(unsigned bytes, auto& narrow, auto& middle, auto& wide, TUse&& use) {
    switch (bytes) {
    case 2:
        return use(narrow);
    case 4:
        return use(middle);
    default:
        return use(wide);
    }
}

// Swapping with a temporary releases the old memory, which clear() would keep. The reserved
// capacity carries over to the new vector.
template <typename TTo, typename TFrom> void pMoveInto(std::vector<TTo>& to, std::vector<TFrom>& from) {
    to.reserve(from.capacity());
    to.assign(from.begin(), from.end());
    std::vector<TFrom>().swap(from);
}

} // namespace

TPackedOffsets::TPackedOffsets(unsigned bytes) : bytes_(bytes) {
    // fWithActive takes any width other than 2 and 4 as 8, so a wrong one must be stopped here.
    if (bytes != 2 && bytes != 4 && bytes != 8)
        throw std::logic_error("TPackedOffsets: a width of " + std::to_string(bytes) + " bytes");
}

std::size_t TPackedOffsets::fSize() const {
    return fWithActive(bytes_, narrow_, middle_, wide_, [](const auto& v) { return v.size(); });
}

// 65535 still fits two bytes, 65536 moves the list to four. The steps are separate ifs, so
// 5000000000 takes a two-byte list through both in one call. bytes_ changes after the move, so a
// failed allocation leaves the list readable at its old width.
void TPackedOffsets::pWidenFor(std::uint64_t value) {
    if (bytes_ == 2 && value > std::numeric_limits<std::uint16_t>::max()) {
        pMoveInto(middle_, narrow_);
        bytes_ = 4;
    }
    if (bytes_ == 4 && value > std::numeric_limits<std::uint32_t>::max()) {
        pMoveInto(wide_, middle_);
        bytes_ = 8;
    }
}

// The place i must exist already. Widening comes before the vector is chosen, so the cast loses
// nothing.
void TPackedOffsets::pSet(std::size_t i, std::uint64_t value) {
    pWidenFor(value);
    fWithActive(bytes_, narrow_, middle_, wide_,
                [&](auto& v) { v[i] = static_cast<typename std::decay_t<decltype(v)>::value_type>(value); });
}

void TPackedOffsets::pPushBack(std::uint64_t value) {
    pWidenFor(value);
    fWithActive(bytes_, narrow_, middle_, wide_, [&](auto& v) {
        v.push_back(static_cast<typename std::decay_t<decltype(v)>::value_type>(value));
    });
}

void TPackedOffsets::pResize(std::size_t size) {
    fWithActive(bytes_, narrow_, middle_, wide_, [&](auto& v) { v.resize(size); });
}

void TPackedOffsets::pReserve(std::size_t size) {
    fWithActive(bytes_, narrow_, middle_, wide_, [&](auto& v) { v.reserve(size); });
}

// Removes the places from first up to but not including last: 1 and 3 remove places 1 and 2.
void TPackedOffsets::pErase(std::size_t first, std::size_t last) {
    fWithActive(bytes_, narrow_, middle_, wide_, [&](auto& v) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(first),
                v.begin() + static_cast<std::ptrdiff_t>(last));
    });
}

} // namespace qel
