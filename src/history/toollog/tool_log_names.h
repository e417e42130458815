#pragma once
// The names of the files that the tool log and the debug log keep in the tool folder:
// the daily tool log "{stem}_YYYY-MM-DD.log", the debug log "FerrioDebugOut.txt" and its
// rotated copies "FerrioDebugOutYYYYMMDD.txt". Pure functions; any thread.

#include <string>
#include <string_view>

#include "foundation/time/date.h"

inline constexpr std::string_view kDebugLogBaseName = "FerrioDebugOut";
inline constexpr std::string_view kDebugLogExtension = "txt";

// The program's file name (the last component of the path, "/" or "\" separated)
// without its last extension; "Ferrio" when that leaves nothing.
std::string ToolLogStem(std::string_view programPath);

std::string ToolLogFileName(std::string_view stem, const Date& date);
// The wildcard pattern that matches every daily log of the stem.
std::string ToolLogPattern(std::string_view stem);

std::string DebugLogFileName();
std::string RotatedDebugLogFileName(const Date& lastWriteDate);
std::string DebugLogPattern();
