#pragma once
// Fixed-width binary fields of the system's own records. Integers are little-endian
// unless named big-endian. Span operations write into or read from a range and
// advance it past the field; on failure they throw and leave the range unchanged.
// Writer operations call DataWriter::Write; reader operations call ReadExactly.

#include <cstdint>
#include <string>

#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/time/date_time.h"

// An output span too small for the field.
class DataTooSmall : public DebuggableException {};
// An input span holding fewer bytes than the field.
class ConstDataTooSmall : public DebuggableException {};
// A stored length that cannot be taken as a length (0xFFFFFFFF).
class RequiredValueWouldOverflow : public DebuggableException {};

void WriteUint64LE(ByteRange& span, std::uint64_t value);
void WriteUint32BE(ByteRange& span, std::uint32_t value);
std::uint32_t ReadUint32LE(ConstByteRange& span);
std::uint64_t ReadUint64LE(ConstByteRange& span);

void SerializeUint8(DataWriter& writer, std::uint8_t value);
void SerializeBool(DataWriter& writer, bool value);
void SerializeUint32(DataWriter& writer, std::uint32_t value);
// A 4-byte length, then the bytes.
void SerializeByteRange(DataWriter& writer, const char* begin, const char* end);
// The instant as 8 bytes of microseconds since 1970 UTC, then the zone offset as 4
// bytes of seconds east.
void SerializeDateTime(DataWriter& writer, const DateTime& value);

std::uint32_t ReadUint32(DataReader& reader);
// A 4-byte length n, then n bytes (NoMoreData when fewer follow).
std::string ReadByteString(DataReader& reader);
// A byte string taken as UTF-8 text, as it stands.
std::string ReadText(DataReader& reader);
