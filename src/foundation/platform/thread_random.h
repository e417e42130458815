#pragma once
// The calling thread's pseudo-random generator, seeded once from the system's random
// source, for names and small numbers that only need to differ (temporary names,
// nonces of local use), never for secrets. Each thread has its own, so no lock.

#include <random>

namespace WindowsPlatform {

std::mt19937& ThreadRandomGenerator();

}  // namespace WindowsPlatform
