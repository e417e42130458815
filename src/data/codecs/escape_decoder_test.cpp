/*
 * Compares streamed decoding with Unescape of the whole text, which serves as the reference, for
 * escapes cut at many places. The filter is run both by itself through the harness and inside
 * EscapeDecodingReceiver, whose output a RecordingReceiver collects as bytes and as a list of
 * events. Further tests cover a nearly full output block, an output with room for one byte, and
 * held bytes that are released or dropped in mid-stream.
 */
#include "data/codecs/escape_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "testing/chunked_feed.h"
#include "testing/escape_forms.h"
#include "testing/filter_harness.h"
#include "testing/pipeline_doubles.h"

using testing_support::FeedInChunks;
using testing_support::InEscapeForm;
using testing_support::kChunkSizes;
using testing_support::kEscapeForms;
using testing_support::NamedEscapeForm;
using testing_support::RecordingReceiver;
using testing_support::RunFilterInChunks;

namespace {

// Escapes whole, cut short, malformed and next to each other, at both ends.
const char* const kTexts[] = {
    "%4", "%41", "%",         "a%41b", "%%41",      "%4%41", "%4z", "%zz",
    "x%", "a%4", "%41%4a%4A", "_%5f_", "%e2%82%ac", "plain", "",
};

std::string DecodeInPieces(EscapeForm form, const std::vector<std::string_view>& pieces) {
    RecordingReceiver output;
    EscapeDecodingReceiver decoder(form);
    decoder.Connect(output);
    decoder.Start();
    for (std::string_view piece : pieces) decoder.Receive(piece);
    decoder.Finish();
    // An empty text must pass these checks too: it gives a start and a finish with no Receive
    // between them.
    EXPECT_EQ(output.events.substr(0, 2), "S ");
    EXPECT_EQ(output.events.back(), 'F');
    return output.bytes;
}

std::string DecodeInChunks(EscapeForm form, std::string_view text, std::size_t chunk) {
    RecordingReceiver output;
    EscapeDecodingReceiver decoder(form);
    decoder.Connect(output);
    FeedInChunks(decoder, text, chunk);
    return output.bytes;
}

}  // namespace

TEST(EscapeDecoderTest, DecodesTheSameHoweverTheInputIsCut) {
    for (const NamedEscapeForm& f : kEscapeForms) {
        for (const char* written : kTexts) {
            const std::string text = InEscapeForm(written, f.form);
            const std::string whole = Unescape(text, f.form);
            for (std::size_t chunk : kChunkSizes) {
                SCOPED_TRACE(std::string(f.name) + ": " + text + " in chunks of " +
                             std::to_string(chunk));
                EXPECT_EQ(DecodeInChunks(f.form, text, chunk), whole);
                // A new filter for each chunk size, so that bytes left held by one run cannot leak
                // into the next.
                EscapeDecoder filter(f.form);
                EXPECT_EQ(RunFilterInChunks(filter, text, chunk), whole);
            }
            // Three pieces, so that one escape can be cut twice ("%", "4", "1").
            const std::string_view view = text;
            // Both cuts may fall on the same place or at an end, so empty pieces occur as well. A
            // text of three characters is cut in 10 ways.
            for (std::size_t first = 0; first <= view.size(); ++first) {
                for (std::size_t second = first; second <= view.size(); ++second) {
                    SCOPED_TRACE(std::string(f.name) + ": " + text + " cut at " +
                                 std::to_string(first) + " and " + std::to_string(second));
                    EXPECT_EQ(DecodeInPieces(f.form, {view.substr(0, first),
                                                      view.substr(first, second - first),
                                                      view.substr(second)}),
                              whole);
                }
            }
        }
    }
}

TEST(EscapeDecoderTest, AStrayEscapeCharacterAfterAFullBlockNeverOverflowsTheReceiver) {
    // A cut "%4" that turns out stray makes more bytes than the piece that ends it: for
    // some n the receiver's output block is full just before the last stray "%".
    for (std::size_t n = 1; n <= 1100; ++n) {
        // Take n = 251 in a single Receive: the first piece of 253 bytes ends in "%4", which is
        // held. The second is "g", 250 letters and "%z", again 253 bytes, and with the two held
        // ones it makes 255 bytes for a block of 256.
        const std::string text = std::string(n, 'a') + "%4g" + std::string(n - 1, 'a') + "%z";
        SCOPED_TRACE(n);
        EXPECT_EQ(DecodeInChunks(kURLEscapes, text, testing_support::kWholeInput), text);
    }
}

TEST(EscapeDecoderTest, AFilterWithTooLittleRoomHoldsTheEscapeUntilTheNextCall) {
    // Output blocks of one byte: a whole escape meets a full output after every byte.
    for (const char* text : {"%41%42", "a%41", "%e2%82%ac%41"}) {
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(std::string(text) + " in chunks of " + std::to_string(chunk));
            EscapeDecoder filter(kURLEscapes);
            // The last argument is the room in the output. A unit that finds none must stay where
            // it is, held or unread in the input, and come out once on a later call, neither lost
            // nor doubled.
            EXPECT_EQ(RunFilterInChunks(filter, text, chunk, 1), Unescape(text, kURLEscapes));
        }
    }
}

TEST(EscapeDecoderTest, TheHeldEscapeCanBeReleasedOrDroppedWithoutEndingTheStream) {
    RecordingReceiver output;
    EscapeDecodingReceiver decoder(kQuotedPrintableEscapes);
    decoder.Connect(output);
    decoder.Start();
    decoder.Receive("a=4");
    EXPECT_EQ(decoder.Held(), "=4");
    // The released "=4" has gone downstream as it stands, so the "1" that follows is a plain
    // letter and does not complete "=41".
    decoder.ReleaseHeld();
    EXPECT_EQ(decoder.Held(), "");
    decoder.Receive("1=");
    // The "=" is forgotten here, so "42" arrives as two plain characters and not as the end of
    // "=42".
    decoder.DropHeld();
    decoder.Receive("42");
    decoder.Finish();
    EXPECT_EQ(output.bytes, "a=4142");
    // The four receives are "a", the released "=4", "1" and "42". Dropping the held "=" sends
    // nothing, and Finish has nothing left to pass on.
    EXPECT_EQ(output.events, "S R1 R2 R1 R2 F");
}
