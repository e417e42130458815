#pragma once
// Reading bytes that came from outside (a response, a site file fetched over the network):
// a failure of the bytes themselves, cut short (NoMoreData), not in their format
// (FormatError) or not inflating (ZlibError), leaves as a FailureInContext that names
// what is damaged, "{damaged}: {reason}"; every other failure, a cancel among them,
// passes on as it is. Any thread.

#include <functional>
#include <string_view>

void ReadNamingDamage(std::string_view damaged, const std::function<void()>& reading);
