/*
 * Scales a uniform draw to the bound and cuts the fraction: with a bound of 10, 32767 gives 9.
 */
#include "data/files/random_integer.h"

#include <random>

#include "foundation/platform/thread_random.h"

int RandomIntegerBelow(int bound) {
    int draw =
        std::uniform_int_distribution<int>(0, 32767)(WindowsPlatform::ThreadRandomGenerator());
    return static_cast<int>(static_cast<double>(draw) / 32768.0 * bound);
}
