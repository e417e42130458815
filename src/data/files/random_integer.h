#pragma once
// Small random integers (client nonces): thread-safe, from a properly seeded
// generator per thread.

// An integer from 0 to bound - 1: a random number from 0 to 32767 scaled to the bound.
int RandomIntegerBelow(int bound);
