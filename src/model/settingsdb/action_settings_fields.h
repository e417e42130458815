#pragma once
// Action settings from the fields of an action's content object, one field per setting
// and one per lock flag. The caller gives the settings their defaults first; a setting
// without its field is off. Absolute times become offsets from the reference time. On an
// exception the settings may be partly filled and are to be discarded. Pure; any thread.

#include "foundation/base/debuggable_exception.h"
#include "foundation/time/date_time.h"
#include "model/content/database_object.h"
#include "model/settings/action_settings.h"

// A "TimeRange" value shorter than its "hh:mm-hh:mm" form.
class MalformedTimeRangeField : public DebuggableException {};
// A "CreationCVNVersion" value that is not a dotted version number.
class MalformedCreationVersionField : public DebuggableException {};

// Sets referenceTime to the issue time, or to "ReferenceTime" when that field is given.
// Throws NotANumeral or NumeralTooLarge for a malformed number (a count beyond 32 signed
// bits, or a time whose offset does not fit, is too large), the enumerations' exceptions
// for unknown names, what ParseUIGroupConstraintsXML throws for "UIGroups", and the two
// exceptions above.
void ReadActionSettingsFromFields(ActionSettings& settings, DateTime& referenceTime,
                                  const DatabaseObject& object, const DateTime& issueTime);

// Clears every flag, then sets the flag of each lock field present, whatever its value.
void ReadActionSettingsLockFields(ActionSettingsLocks& locks, const DatabaseObject& object);
