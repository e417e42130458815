#pragma once
// Version vectors as the server database keeps them: up to 512 bytes, four per value,
// each value a big-endian signed 32-bit number. Pure; any thread.

#include <sql.h>

#include <cstddef>

#include "model/content/database_object.h"

inline constexpr std::size_t kVersionBytesCapacity = 4 * DatabaseObject::kVersionVectorSize;

// Value i, for i below length / 4, is bytes 4i to 4i+3; all others are 0. A negative
// length (a NULL column) gives all zeros; a length above 512 throws RequirementFailure.
[[nodiscard]] DatabaseObject::VersionVector UnpackBigEndianInt32Table(const unsigned char* bytes,
                                                                      SQLLEN length);
