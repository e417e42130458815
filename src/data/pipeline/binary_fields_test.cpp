/*
 * Checks the exact bytes of the fields, their reading back, and the errors for short or damaged
 * input. Span functions work on plain arrays; the Serialize functions write into a Collected,
 * whose bytes are then compared or read through a reader that hands them out in chunks of several
 * sizes.
 */
#include "data/pipeline/binary_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "data/pipeline/data_appenders.h"
#include "data/readers/data_readers.h"
#include "testing/pipeline_doubles.h"

using testing_support::ChunkedReader;
using testing_support::kChunkSizes;

namespace {

// Unsigned values let bytes above 0x7F be listed without narrowing where char is signed; zero
// bytes are kept.
std::string Bytes(std::initializer_list<unsigned char> values) {
    return std::string(values.begin(), values.end());
}

// Collects what Serialize* writes.
struct Collected {
    // Declared before receiver, which is constructed from it.
    std::string bytes;
    StringReceiver receiver{bytes};
};

}  // namespace

TEST(BinaryFieldsTest, SpanWritesAdvanceAndRefuseShortSpans) {
    char out[12] = {};
    ByteRange span(out, out + 12);
    WriteUint64LE(span, 0x0102030405060708ull);
    WriteUint32BE(span, 0x0A0B0C0Du);
    EXPECT_EQ(span.current, out + 12);
    EXPECT_EQ(std::string(out, 12), Bytes({8, 7, 6, 5, 4, 3, 2, 1, 0x0A, 0x0B, 0x0C, 0x0D}));

    // This span and the next are one byte short of their field.
    ByteRange small(out, out + 7);
    EXPECT_THROW(WriteUint64LE(small, 1), DataTooSmall);
    ByteRange three(out, out + 3);
    EXPECT_THROW(WriteUint32BE(three, 1), DataTooSmall);
    EXPECT_EQ(small.current, out);
}

TEST(BinaryFieldsTest, SpanReadsAdvanceAndRefuseShortSpans) {
    const std::string bytes = Bytes({0xFF, 0, 0, 0x80, 1, 2, 3, 4, 5, 6, 7, 0x88});
    ConstByteRange span(bytes.data(), bytes.data() + bytes.size());
    EXPECT_EQ(ReadUint32LE(span), 0x800000FFu);
    EXPECT_EQ(ReadUint64LE(span), 0x8807060504030201ull);
    // The 12 bytes are used up by now, 4 and then 8, so the span is empty.
    EXPECT_THROW(ReadUint32LE(span), ConstDataTooSmall);
    ConstByteRange seven(bytes.data(), bytes.data() + 7);
    EXPECT_THROW(ReadUint64LE(seven), ConstDataTooSmall);
    EXPECT_EQ(seven.current, bytes.data());
}

TEST(BinaryFieldsTest, SerializedFieldsReadBackInEveryChunkSize) {
    Collected out;
    out.receiver.Start();
    SerializeUint8(out.receiver, 0xAB);
    SerializeBool(out.receiver, true);
    SerializeBool(out.receiver, false);
    SerializeUint32(out.receiver, 0xDEADBEEFu);
    const std::string text = "caf\xc3\xa9";
    SerializeByteRange(out.receiver, text.data(), text.data() + text.size());
    SerializeByteRange(out.receiver, text.data(), text.data());
    // 70000 needs a third length byte, yet stays below the 1 MiB read step.
    const std::string large(70000, 'L');
    SerializeByteRange(out.receiver, large.data(), large.data() + large.size());
    out.receiver.Finish();
    EXPECT_EQ(out.bytes.substr(0, 7), Bytes({0xAB, 1, 0, 0xEF, 0xBE, 0xAD, 0xDE}));

    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        // Skips the three one-byte fields, which were checked above and have no read function
        // here.
        ChunkedReader reader(out.bytes.substr(3), chunk);
        EXPECT_EQ(ReadUint32(reader), 0xDEADBEEFu);
        EXPECT_EQ(ReadText(reader), text);
        EXPECT_EQ(ReadByteString(reader), "");
        EXPECT_EQ(ReadByteString(reader), large);
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(BinaryFieldsTest, DamagedByteStringsRaiseTheirErrors) {
    const std::string allOnes = Bytes({0xFF, 0xFF, 0xFF, 0xFF});
    ConstDataReader overflow(allOnes);
    EXPECT_THROW(ReadByteString(overflow), RequiredValueWouldOverflow);

    // Five bytes are promised and two follow.
    const std::string cutBytes = Bytes({5, 0, 0, 0, 'a', 'b'});
    ConstDataReader cut(cutBytes);
    EXPECT_THROW(ReadByteString(cut), NoMoreData);

    // A damaged length near 2 GiB fails on the missing bytes, not on memory.
    const std::string hugeBytes = Bytes({0xFE, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c'});
    ConstDataReader huge(hugeBytes);
    // The length is 0x7FFFFFFE; the first step asks for 1 MiB and finds three bytes.
    EXPECT_THROW(ReadByteString(huge), NoMoreData);

    const std::string shortBytes = Bytes({1, 0});
    ConstDataReader shortLength(shortBytes);
    EXPECT_THROW(ReadUint32(shortLength), NoMoreData);
}

TEST(BinaryFieldsTest, DateTimeIsTheUtcInstantThenTheZoneOffset) {
    Collected out;
    DateTime local(Date{1, 1, 1970}, TimeOfDay{1, 0, 1}, ZoneOffset::FromSeconds(3600));
    SerializeDateTime(out.receiver, local);
    // 01:00:01 at one hour east is 1 second after the epoch: 1000000 = 0x0F4240, then 3600 =
    // 0x0E10, each lowest byte first.
    EXPECT_EQ(out.bytes, Bytes({0x40, 0x42, 0x0F, 0, 0, 0, 0, 0, 0x10, 0x0E, 0, 0}));

    out.bytes.clear();
    SerializeDateTime(out.receiver, DateTime(Date{31, 12, 1969}, TimeOfDay{23, 0, 0},
                                             ZoneOffset::FromSeconds(-3600)));
    // 23:00 at one hour west is midnight UTC, so the instant is zero; -3600 is 0xFFFFF1F0.
    EXPECT_EQ(out.bytes, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0xF1, 0xFF, 0xFF}));
}
