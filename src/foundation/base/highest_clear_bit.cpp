/*
 * Counts the leading ones, as the highest clear bit follows them: 0xFF7FFFFF has 8, giving 31 - 8
 * = 23.
 */
#include "foundation/base/highest_clear_bit.h"

#include <bit>

unsigned FindHighestClearBit(std::uint32_t mask) noexcept {
    const int leadingOnes = std::countl_one(mask);
    // A full mask is answered separately, since 31 - 32 would wrap.
    return leadingOnes == 32 ? 32u : 31u - static_cast<unsigned>(leadingOnes);
}
