/*
 * Reads a counted list of number and value pairs from bytes into a map.
 */
#include "propagation/userdata/signed_attribute_record.h"

#include "data/pipeline/binary_fields.h"
#include "data/readers/data_readers.h"

SignedAttributes ParseSignedAttributeRecord(std::string_view record) {
    ConstDataReader reader(record);
    SignedAttributes attributes;
    const std::uint32_t count = ReadUint32(reader);
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        const std::uint32_t attribute = ReadUint32(reader);
        // Assignment, unlike insert, lets a repeated number overwrite the earlier value.
        attributes[attribute] = ReadByteString(reader);
    }
    return attributes;
}
