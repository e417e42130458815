#include "data/files/random_integer.h"

#include <random>

int RandomIntegerBelow(int bound) {
    static thread_local std::mt19937 generator{std::random_device{}()};
    int draw = std::uniform_int_distribution<int>(0, 32767)(generator);
    return static_cast<int>(static_cast<double>(draw) / 32768.0 * bound);
}
