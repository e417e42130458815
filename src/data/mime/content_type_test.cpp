/*
 * Runs Content-Type values through a StructuredFieldMaker into a ContentTypeReceiver and checks
 * the code, the parameters, the cut at the buffer ends, the errors and Reset. Parse does one whole
 * field with a new receiver and returns copies of the results. Codes and parameters are checked in
 * each of the shared chunk sizes, since a token may be split at any byte and must still give the
 * same result.
 */
#include "data/mime/content_type.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "testing/mime_recorders.h"

using testing_support::FeedInChunks;
using testing_support::kChunkSizes;

namespace {

// Holds strings, not views: the getters return views into the receiver's own buffers, which are
// gone when Parse returns.
struct Parsed {
    ContentTypeCode code;
    std::uint32_t typeNumber;
    std::string boundary, type, charset, protocol;
    std::set<int> micalg;
};

Parsed Parse(std::string_view value, std::size_t chunk) {
    ContentTypeReceiver receiver;
    StructuredFieldMaker maker(receiver);
    FeedInChunks(maker, value, chunk);
    return {receiver.GetCode(),
            receiver.GetTypeNumber(),
            std::string(receiver.GetBoundary()),
            std::string(receiver.GetTypeParameter()),
            std::string(receiver.GetCharset()),
            std::string(receiver.GetProtocol()),
            receiver.GetMicalgSet()};
}

}  // namespace

TEST(ContentTypeReceiverTest, MapsTypesToCodes) {
    struct Case {
        std::string value;
        ContentTypeCode code;
    };
    // The codes follow type x 4096 + subtype: application/zip is 4 x 4096 + 17 = 16401, and its
    // alias x-zip must match. An unlisted subtype takes the number after the last listed one, as
    // multipart/foo does with 20480 + 14. With foo/plain a known subtype does not help an unknown
    // type. The last two values show that blanks, comments and quotes around the names do not
    // count.
    const Case cases[] = {
        {"text/plain", 0},
        {"Text/Plain; Charset=UTF-8", 0},
        {"text/html", 3},
        {"text/foo", 7},
        {"image/x-bmp", 4096 + 6},
        {"audio/x-midi", 2 * 4096 + 4},
        {"video/x-mpeg", 12288},
        {"video/mpeg", 12288},
        {"application/octet-stream", 16384},
        {"application/zip", 16401},
        {"application/x-zip", 16401},
        {"application/x-pkcs7-signature", 16384 + 24},
        {"application/x-corvane-cvastinstructions", 16384 + 46},
        {"application/unknown", 16384 + 47},
        {"multipart/mixed", 20480},
        {"multipart/digest", 20482},
        {"multipart/related", 20489},
        {"multipart/signed", 20491},
        {"multipart/x-directory2", 20493},
        {"multipart/foo", 20494},
        {"message/rfc822", 24576},
        {"message/delivery-status", 24581},
        {"message/other", 24582},
        {"foo/bar", 28672},
        {"foo/plain", 28672},
        {"text", 0},
        {"  multipart / signed (a comment) ", 20491},
        {"\"multipart\"/\"digest\"", 20482},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(c.value + " in chunks of " + std::to_string(chunk));
            EXPECT_EQ(Parse(c.value, chunk).code, c.code);
        }
    }
    // The direct lookup takes names that are already in lower case and must agree with the parsed
    // result.
    EXPECT_EQ(ContentTypeCodeOf("multipart", "signed"), ContentTypeCodes::kMultipartSigned);
}

TEST(ContentTypeReceiverTest, KeepsParameters) {
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        Parsed signedType = Parse(
            "multipart/signed; protocol=\"application/x-pkcs7-signature\"; micalg=sha1; "
            "boundary=\"abc\"",
            chunk);
        EXPECT_EQ(signedType.code, 20491u);
        // 20491 / 4096 is 5, the index of multipart.
        EXPECT_EQ(signedType.typeNumber, 5u);
        EXPECT_EQ(signedType.protocol, "application/x-pkcs7-signature");
        EXPECT_EQ(signedType.boundary, "abc");
        EXPECT_EQ(signedType.micalg, std::set<int>{64});
        // Three names give two NIDs: case and the hyphen in the names do not matter, and md2 adds
        // nothing to the set.
        EXPECT_EQ(Parse("multipart/signed; micalg=\"sha-256, SHA1,md2\"", chunk).micalg,
                  (std::set<int>{64, 672}));

        Parsed text = Parse("Text/Plain; Charset=UTF-8", chunk);
        EXPECT_EQ(text.charset, "utf-8");
        EXPECT_EQ(Parse("text/plain", chunk).charset, "iso-8859-1");

        // The case of parameter names is ignored, but boundary and type values keep theirs. The
        // unknown parameter x, with a comment before its value, must leave the others alone.
        Parsed related =
            Parse("Multipart/Related; Boundary=MixedCase; TYPE=\"Text/HTML\"; x=(c) y", chunk);
        EXPECT_EQ(related.code, 20489u);
        EXPECT_EQ(related.boundary, "MixedCase");
        EXPECT_EQ(related.type, "Text/HTML");
        // The value on the wire is a\"b inside quotes; the backslash goes and the quote it
        // protects stays.
        EXPECT_EQ(Parse("text/plain; charset=\"a\\\"b\"", chunk).charset, "a\"b");
    }
}

// The small chunks bring each value in many pieces, so the limit has to hold over the whole value
// and not for one piece. The boundary changes case after 45 characters, so the 80 that remain are
// 45 B and 35 b. The protocol is just one byte too long.
TEST(ContentTypeReceiverTest, CutsLongValuesToTheirBuffers) {
    const std::string boundary90 = std::string(45, 'B') + std::string(45, 'b');
    Parsed parsed =
        Parse("multipart/mixed; boundary=\"" + boundary90 + "\"; charset=" + std::string(50, 'C') +
                  "; protocol=" + std::string(81, 'p'),
              7);
    EXPECT_EQ(parsed.boundary, boundary90.substr(0, 80));
    EXPECT_EQ(parsed.charset, std::string(40, 'c'));
    EXPECT_EQ(parsed.protocol, std::string(80, 'p'));
    // A type name beyond the 80-byte token buffer is cut before the lookup.
    EXPECT_EQ(Parse("text/" + std::string(90, 'x'), 7).code, 7u);
}

TEST(ContentTypeReceiverTest, MalformedValuesRaiseInvalidMIMEData) {
    // The position of the bad character varies: in "text/x.y" another atom follows it, while in
    // "text/plain." only the end of the field is left to raise the error.
    for (std::string value : {"text/x.y", "text/plain.", "text@plain", "a/b:c", "text/plain\n"}) {
        SCOPED_TRACE(value);
        EXPECT_THROW(Parse(value, 1), InvalidMIMEData);
    }
}

TEST(ContentTypeReceiverTest, ResetGivesTheDefaultUntilAFieldNamesAType) {
    ContentTypeReceiver receiver;
    // The getters must work before any field was read; 24576 / 4096 gives type 6.
    receiver.Reset(ContentTypeCodes::kMessageRFC822);
    EXPECT_EQ(receiver.GetCode(), 24576u);
    EXPECT_EQ(receiver.GetTypeNumber(), 6u);
    EXPECT_EQ(receiver.GetCharset(), "iso-8859-1");
    StructuredFieldMaker maker(receiver);
    FeedInChunks(maker, "multipart/digest; boundary=x", 4096);
    EXPECT_EQ(receiver.GetBoundary(), "x");
    // A second field through the same maker starts from a clean state, because Start calls Reset.
    FeedInChunks(maker, "multipart/signed; micalg=sha1", 4096);
    EXPECT_FALSE(receiver.GetMicalgSet().empty());
    // The second value named no boundary, so that buffer was empty already; the micalg set is what
    // this call has to clear.
    receiver.Reset(ContentTypeCodes::kMultipartDigest);
    EXPECT_EQ(receiver.GetBoundary(), "");
    EXPECT_TRUE(receiver.GetMicalgSet().empty());
    EXPECT_EQ(receiver.GetCode(), 20482u);
}
