#pragma once
// The one-line text of the exception in flight, for handlers that report a failure
// they do not handle by class. Call it only inside a handler; it never throws and
// does not end the handling.

#include <string>

// A Ferrio exception gives its message text, another standard exception its what()
// text, anything else "No diagnostic message available".
std::string DescribeCurrentException() noexcept;
