#pragma once
// Reads the children of an action-preset element into ActionSettings: names outside the
// preset vocabulary are ignored; a boolean is true only for "1"; integers, seconds and
// seconds of the day are signed 32-bit decimals (UnparsableActionSettings naming the
// element otherwise); enumeration names outside their lists raise
// UnknownActiveUserRequirement or UnknownRetryWaitBehavior. `settings` changes only when
// the whole reading succeeds.

#include "data/xml/xml_element.h"
#include "model/settings/action_settings.h"

void ReadActionPreset(const XMLElement& element, ActionSettings& settings);
