/*
 * Builds a 32-bit ID from text that may arrive in several pieces, with the running number and both
 * flags carried from one Receive call to the next.
 */
#include "model/digest/mendule_id_receiver.h"

#include <limits>

void MenduleIdReceiver::Start() {
    value_ = 0;
    digitSeen_ = false;
    invalid_ = false;
}

void MenduleIdReceiver::Receive(const char* begin, const char* end) {
    for (; begin != end && !invalid_; ++begin) {
        const char c = *begin;
        if (c == ' ' || c == '\t') continue;
        if (c < '0' || c > '9') {
            invalid_ = true;
            break;
        }
        value_ = value_ * 10 + static_cast<std::uint64_t>(c - '0');
        digitSeen_ = true;
        // Tested after each digit, so the 64-bit product cannot wrap: 4294967295 passes,
        // 4294967296 ends the loop.
        invalid_ = value_ > std::numeric_limits<std::uint32_t>::max();
    }
}

void MenduleIdReceiver::Finish() {
    if (digitSeen_ && !invalid_) {
        id_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(value_));
    }
}

void MenduleIdReceiver::Clear() {
    Start();
    id_.reset();
}
