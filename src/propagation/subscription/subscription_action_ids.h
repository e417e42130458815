#pragma once
// The action IDs of the server's subscription actions for a site: the low 24 bits of the
// site's masthead serial number under the top byte 0x7F (subscribe) or 0x7E
// (unsubscribe), so that one site's two actions never collide with each other or with
// operators' actions. Pure; any thread.

#include <cstdint>

#include "propagation/actionrecord/action_id.h"

[[nodiscard]] ActionID SubscribeActionID(std::int32_t mastheadSerialNumber);
[[nodiscard]] ActionID UnsubscribeActionID(std::int32_t mastheadSerialNumber);
