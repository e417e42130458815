#pragma once
// Reads the lock flags of one "...Locks" element into a lock record: each known element's
// boolean replaces its flag (a few are OR-ed into it), the sections "PreAction" or
// "Message", "RunningMessage" and "PostActionBehavior" last, in document order. Unknown
// names are ignored. Pure function; any thread.

#include "data/xml/xml_element.h"
#include "model/settings/action_settings_locks.h"

void ReadActionSettingsLocks(const XMLElement& element, ActionSettingsLocks& locks);
