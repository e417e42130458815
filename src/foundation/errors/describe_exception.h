#pragma once
// The one-line text of the exception in flight, for handlers that report a failure
// they do not handle by class. Call it only inside a handler; it never throws and
// does not end the handling.

#include <string>
#include <string_view>

// What a run that ran out of memory says, in words that need no memory to be written.
inline constexpr std::string_view kNotEnoughMemory =
    "Not enough memory: the run could not get the memory it needed and stopped.";

// A Ferrio exception gives its message text, running out of memory kNotEnoughMemory,
// another standard exception its what() text, anything else "No diagnostic message
// available".
std::string DescribeCurrentException() noexcept;
