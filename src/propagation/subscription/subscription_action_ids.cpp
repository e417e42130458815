/*
 * Masks a masthead serial number to its low 24 bits and sets a fixed top byte.
 */
#include "propagation/subscription/subscription_action_ids.h"

namespace {

constexpr std::uint32_t kSerialBits = 0xFFFFFF;

// Converting to unsigned first gives negative numbers a defined pattern: -1 becomes 0xFFFFFF.
std::uint32_t LowSerialBits(std::int32_t serialNumber) {
    return static_cast<std::uint32_t>(serialNumber) & kSerialBits;
}

}  // namespace

ActionID SubscribeActionID(std::int32_t mastheadSerialNumber) {
    // The masked top byte is zero, so adding cannot carry and equals an OR.
    return ActionID{LowSerialBits(mastheadSerialNumber) + 0x7F000000U};
}

ActionID UnsubscribeActionID(std::int32_t mastheadSerialNumber) {
    return ActionID{LowSerialBits(mastheadSerialNumber) | 0x7E000000U};
}
