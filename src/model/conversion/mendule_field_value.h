#pragma once
// Typing the value of a "MenduleField": a whole decimal number, else a date, else a
// date-time, else the text itself. Never throws for the text's sake. Pure; any thread.

#include <string_view>

#include "model/conversion/parsed_mendule.h"

[[nodiscard]] MenduleFieldValue ParseMenduleFieldValue(std::string_view text);
