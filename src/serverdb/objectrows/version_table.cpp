/*
 * Decodes big-endian 32-bit values byte by byte, so the result doesn't depend on the host's byte
 * order.
 */
#include "serverdb/objectrows/version_table.h"

#include "foundation/log/requirement.h"

DatabaseObject::VersionVector UnpackBigEndianInt32Table(const unsigned char* bytes, SQLLEN length) {
    FERRIO_REQUIRE(length <= static_cast<SQLLEN>(kVersionBytesCapacity));
    DatabaseObject::VersionVector table{};
    // Integer division drops a partial value: length 6 gives 1, and -1 gives 0.
    for (SQLLEN i = 0; i < length / 4; ++i) {
        const unsigned char* value = bytes + 4 * i;
        table[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(
            (std::uint32_t{value[0]} << 24) | (std::uint32_t{value[1]} << 16) |
            (std::uint32_t{value[2]} << 8) | std::uint32_t{value[3]});
    }
    return table;
}
