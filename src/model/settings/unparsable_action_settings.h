#pragma once
// The error of every action-settings reader (the settings document, the older preset
// document, the group constraints within them) for content it cannot read. Without a
// message it says "Failed to parse action settings."; the readers that can say where the
// fault lies give a message naming the element, and the attribute where one is at fault.

#include "foundation/base/debuggable_exception.h"

class UnparsableActionSettings : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
    UnparsableActionSettings();
};
