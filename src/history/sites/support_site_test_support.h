#pragma once
// Test support for the site map and what reads it: the gather address of the vendor's
// support site in the tests' settings.

namespace sites_testing {

inline constexpr const char* kSupportURL = "https://vendor.test/cgi-bin/cvgather/cvnsupport";

}  // namespace sites_testing
