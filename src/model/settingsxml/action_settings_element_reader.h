#pragma once
// The reader of the action-settings vocabulary: every child of a parent with a given
// name ("Settings") is read onto one ActionSettings, with the lock flags from its
// "...Locks" siblings. Lenient about names, strict about values: enumeration, number,
// duration, date-time and time-of-day errors pass through (ActionEndsBeforeStart for an
// end before its start), and the settings are then partly read: callers read into a
// fresh record. Takes the machine's zone offset once per call.

#include <string_view>

#include "data/xml/xml_element.h"
#include "foundation/base/debuggable_exception.h"
#include "model/settings/action_settings.h"

// "The action cannot be scheduled to end before it starts"
class ActionEndsBeforeStart : public ExceptionPL {
public:
    ActionEndsBeforeStart();
};

void ReadActionSettingsElement(const XMLElement& parent, std::string_view name,
                               ActionSettings& settings);
