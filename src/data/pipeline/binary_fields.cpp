/*
 * Converts integers to and from bytes with one little-endian pair of templates, which the
 * multi-byte fields share; big-endian output is the same bytes reversed. Span functions go through
 * PutField and TakeField, which check the room first and then advance the caller's range.
 * Serialize functions and readers build the longer fields from the fixed-width ones.
 */
#include "data/pipeline/binary_fields.h"

#include <algorithm>
#include <array>

namespace {

template <typename Value, std::size_t Width>
std::array<char, Width> LittleEndianBytes(Value value) {
    std::array<char, Width> bytes;
    // Takes the lowest byte first: 0xDEADBEEF becomes EF BE AD DE.
    for (std::size_t i = 0; i < Width; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

template <typename Value, std::size_t Width>
Value FromLittleEndian(const char* bytes) {
    Value value = 0;
    for (std::size_t i = 0; i < Width; ++i) {
        // The step through unsigned char matters where char is signed: a byte 0xFF would otherwise
        // widen to all ones and overwrite the higher bytes.
        value |= static_cast<Value>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    }
    return value;
}

template <std::size_t Width>
void PutField(ByteRange& span, const std::array<char, Width>& bytes) {
    // Checked before the copy, so a short span is neither written to nor advanced.
    if (span.Size() < Width) throw DataTooSmall();
    span.current = std::copy(bytes.begin(), bytes.end(), span.current);
}

template <typename Value, std::size_t Width>
Value TakeField(ConstByteRange& span) {
    if (span.Size() < Width) throw ConstDataTooSmall();
    Value value = FromLittleEndian<Value, Width>(span.current);
    span.current += Width;
    return value;
}

// Above this, a stored length is believed only as far as bytes actually arrive, so a
// damaged length cannot make us allocate gigabytes before the stream runs out.
constexpr std::uint32_t kTrustedLength = 1u << 20;

}  // namespace

void WriteUint64LE(ByteRange& span, std::uint64_t value) {
    PutField(span, LittleEndianBytes<std::uint64_t, 8>(value));
}

void WriteUint32BE(ByteRange& span, std::uint32_t value) {
    std::array<char, 4> bytes = LittleEndianBytes<std::uint32_t, 4>(value);
    std::reverse(bytes.begin(), bytes.end());
    PutField(span, bytes);
}

std::uint32_t ReadUint32LE(ConstByteRange& span) { return TakeField<std::uint32_t, 4>(span); }

std::uint64_t ReadUint64LE(ConstByteRange& span) { return TakeField<std::uint64_t, 8>(span); }

void SerializeUint8(DataWriter& writer, std::uint8_t value) {
    char byte = static_cast<char>(value);
    writer.Write(&byte, &byte + 1);
}

void SerializeBool(DataWriter& writer, bool value) { SerializeUint8(writer, value ? 1 : 0); }

void SerializeUint32(DataWriter& writer, std::uint32_t value) {
    std::array<char, 4> bytes = LittleEndianBytes<std::uint32_t, 4>(value);
    writer.Write(bytes.data(), bytes.data() + bytes.size());
}

void SerializeByteRange(DataWriter& writer, const char* begin, const char* end) {
    // An empty or reversed range counts as length 0 and writes just the four length bytes.
    std::size_t length = begin < end ? static_cast<std::size_t>(end - begin) : 0;
    SerializeUint32(writer, static_cast<std::uint32_t>(length));
    if (length != 0) writer.Write(begin, end);
}

void SerializeDateTime(DataWriter& writer, const DateTime& value) {
    std::array<char, 8> instant = LittleEndianBytes<std::uint64_t, 8>(
        static_cast<std::uint64_t>(value.ToMicrosecondsSinceEpoch()));
    writer.Write(instant.data(), instant.data() + instant.size());
    // An offset west of UTC is negative and is stored in two's complement: -3600 becomes F0 F1 FF
    // FF.
    SerializeUint32(writer, static_cast<std::uint32_t>(value.zone.seconds));
}

std::uint32_t ReadUint32(DataReader& reader) {
    std::array<char, 4> bytes;
    reader.ReadExactly(bytes.data(), bytes.data() + bytes.size());
    return FromLittleEndian<std::uint32_t, 4>(bytes.data());
}

std::string ReadByteString(DataReader& reader) {
    std::uint32_t length = ReadUint32(reader);
    if (length == 0xFFFFFFFFu) throw RequiredValueWouldOverflow();
    std::string bytes;
    bytes.reserve(std::min(length, kTrustedLength));
    while (bytes.size() < length) {
        std::size_t filled = bytes.size();
        // Reads at most 1 MiB at first, later at most the larger of 1 MiB and what has already
        // arrived, so a length of 5 MiB is filled in steps of 1, 1, 2 and 1 MiB. Memory thus grows
        // with the bytes really received and not with the stored length.
        std::size_t step =
            std::min<std::size_t>(length - filled, std::max<std::size_t>(filled, kTrustedLength));
        bytes.resize(filled + step);
        reader.ReadExactly(bytes.data() + filled, bytes.data() + bytes.size());
    }
    return bytes;
}

std::string ReadText(DataReader& reader) { return ReadByteString(reader); }
