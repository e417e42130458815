#pragma once
// The SHA-1 and SHA-256 digests of the text "test", in lower-case hex as action scripts
// name a payload's hashes: well-formed digests for the tests of download statements.

#include <string>

namespace testing_support {

inline const std::string kSha1 = "a94a8fe5ccb19ba61c4c0873d391e987982fbbd3";
inline const std::string kSha256 =
    "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

}  // namespace testing_support
