/*
 * Builds a generator on a thread's first call and answers the same one after that; the reference
 * lasts only as long as the thread.
 */
#include "foundation/platform/thread_random.h"

namespace WindowsPlatform {

std::mt19937& ThreadRandomGenerator() {
    static thread_local std::mt19937 generator{std::random_device{}()};
    return generator;
}

}  // namespace WindowsPlatform
