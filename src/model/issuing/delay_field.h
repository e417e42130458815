#pragma once
// The optional delay of a content object: the first field named "Delay", read by the
// interval language; later "Delay" fields are ignored. Pure; any thread.

#include "foundation/time/date_time.h"
#include "model/content/database_object.h"
#include "model/records/null_or.h"

// No value when the object has no "Delay" field; throws ParsingFailure for a value the
// interval language cannot read.
[[nodiscard]] NullOr<TimeInterval> ReadDelayField(const DatabaseObject& object);
