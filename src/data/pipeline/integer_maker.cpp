/*
 * Builds the number in members, so its digits may be spread over several pieces; once invalid_ is
 * set, input is ignored until the next Start.
 */
#include "data/pipeline/integer_maker.h"

template <typename Value>
void BasicIntegerMaker<Value>::Receive(const char* begin, const char* end) {
    for (const char* p = begin; p < end && !invalid_; ++p) {
        char c = *p;
        if (c == ' ' || c == '\t') continue;
        if (c < '0' || c > '9') {
            invalid_ = true;
            break;
        }
        digitSeen_ = true;
        // In 32 bits 4294967296 passes the multiplication with 4294967290 and overflows on adding
        // 6.
        if (__builtin_mul_overflow(value_, Value{10}, &value_) ||
            __builtin_add_overflow(value_, static_cast<Value>(c - '0'), &value_)) {
            invalid_ = true;
        }
    }
}

template class BasicIntegerMaker<std::uint32_t>;
template class BasicIntegerMaker<std::uint64_t>;
