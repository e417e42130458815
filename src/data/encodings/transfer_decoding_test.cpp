/*
 * Tests the transfer decoders on bodies cut into several chunk sizes, since the result must not
 * depend on where a piece ends. The helpers build a chain from LineMaker through a decoder to a
 * recorder and return the recorded bytes. One test skips LineMaker and calls the decoder directly,
 * to choose the exact pieces of a line. Bytes marks Start and Finish with braces, so a missing or
 * repeated call shows in the comparison.
 */
#include "data/encodings/transfer_decoding.h"

#include <gtest/gtest.h>

#include <string>

#include "data/mime/line_maker.h"
#include "testing/mime_recorders.h"

using testing_support::EventLog;
using testing_support::FeedInChunks;
using testing_support::kChunkSizes;
using testing_support::LineBytes;

namespace {

// Line breaks that the decoder passes on show up in the result, so a soft line break is seen as
// their absence.
std::string DecodeQuotedPrintable(std::string_view body, std::size_t chunk) {
    LineBytes output;
    QuotedPrintableLineMaker decoder(output);
    LineMaker lines(decoder);
    FeedInChunks(lines, body, chunk);
    return output.bytes;
}

class Bytes : public DataReceiver {
public:
    using DataReceiver::Receive;
    // Appends instead of clearing, so that a second Start would leave a second brace.
    void Start() override { bytes += "{"; }
    void Receive(const char* begin, const char* end) override { bytes.append(begin, end); }
    void Finish() override { bytes += "}"; }
    std::string bytes;
};

std::string DecodeBase64(std::string_view body, std::size_t chunk) {
    Bytes output;
    Base64DecodingDataMaker decoder(output);
    LineMaker lines(decoder);
    FeedInChunks(lines, body, chunk);
    return output.bytes;
}

}  // namespace

TEST(QuotedPrintableLineMakerTest, DecodesEscapesAndDropsLineEndBlanks) {
    struct Case {
        std::string body;
        std::string decoded;
    };
    // "x=4" before a line break is a malformed escape and keeps both its bytes and the break; "="
    // followed by blanks is still a soft line break, because the blanks are dropped first. In
    // "a==3D" the first "=" passes as text and the second begins the escape for "=".
    const Case cases[] = {
        {"a=3Db", "a=b"},
        {"=4a=4A", "JJ"},
        {"x=4\r\ny", "x=4\r\ny"},
        {"=G1", "=G1"},
        {"=4G", "=4G"},
        {"a==3D", "a=="},
        {"caf=E9", "caf\xe9"},
        {"trailing \t \r\nkept  inside", "trailing\r\nkept  inside"},
        {"end  ", "end"},
        {"soft=\r\nbreak", "softbreak"},
        {"soft= \t\r\nbreak=\nagain", "softbreakagain"},
        {"not soft=4\r\nx", "not soft=4\r\nx"},
        {"last=", "last="},
        {"", ""},
        {"\r\n\r\n", "\r\n\r\n"},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : kChunkSizes) {
            // PrintToString shows CR, LF and TAB as escapes, which keeps the message on one line.
            SCOPED_TRACE(testing::PrintToString(c.body) + " in chunks of " + std::to_string(chunk));
            EXPECT_EQ(DecodeQuotedPrintable(c.body, chunk), c.decoded);
        }
    }
}

TEST(QuotedPrintableLineMakerTest, EscapesAndBlanksCarryAcrossPieces) {
    struct Case {
        std::vector<std::string> pieces;
        std::string decoded;
    };
    // In "ab=4 " and "1c" the held blank must reach the escape decoder before "1c": it breaks off
    // "=4". If the blank came later, "=4" and "1" would wrongly join into "A".
    const Case cases[] = {
        {{"ab=4", "1c"}, "abAc\r\n"},
        {{"ab=", "41c"}, "abAc\r\n"},
        {{"ab=", "4", "1c"}, "abAc\r\n"},
        {{"ab=4 ", "1c"}, "ab=4 1c\r\n"},
        {{"ab=", "x"}, "ab=x\r\n"},
        {{"a  ", "  b"}, "a    b\r\n"},
        {{"a  ", "  "}, "a\r\n"},
        // "=" and blanks at the end of the line: a soft line break.
        {{"a=", "  "}, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pieces));
        LineBytes output;
        QuotedPrintableLineMaker decoder(output);
        decoder.Start(0);
        for (const std::string& piece : c.pieces) decoder.ReceiveText(piece);
        // One line break follows the pieces of each case, hence the CR LF in the results; the soft
        // line break in the last case swallows it.
        decoder.ReceiveLineBreak(0, 2);
        decoder.Finish(2);
        EXPECT_EQ(output.bytes, c.decoded);
    }
}

TEST(QuotedPrintableLineMakerTest, KeepsEveryBlankInsideALineHoweverMany) {
    // With 4000 bytes before them, the first 96 of the 100 blanks fill up 4096 bytes and the other
    // 4 TABs come after.
    const std::string x4000(4000, 'x');
    const std::string blanks100 = std::string(60, ' ') + std::string(40, '\t');
    struct Case {
        std::string body;
        std::string decoded;
    };
    // The second case has both kinds: the blanks before "=41" stay because text follows, and those
    // after it end the line and go. In the last case all 100 blanks go, leaving "=" to join the
    // lines.
    const Case cases[] = {
        // A 4096-byte piece ends in 96 of the blanks.
        {x4000 + blanks100 + "end\r\n", x4000 + blanks100 + "end\r\n"},
        {x4000 + blanks100 + "=41" + blanks100 + "\r\n", x4000 + blanks100 + "A\r\n"},
        {x4000 + blanks100 + "\r\n" + blanks100 + "y", x4000 + "\r\n" + blanks100 + "y"},
        {x4000 + "=" + blanks100 + "\r\nz", x4000 + "z"},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : kChunkSizes) {
            // The index names the case, as its body of over 4000 bytes would swamp the message.
            SCOPED_TRACE("case " + std::to_string(&c - cases) + " in chunks of " +
                         std::to_string(chunk));
            EXPECT_EQ(DecodeQuotedPrintable(c.body, chunk), c.decoded);
        }
    }
}

TEST(SelectTransferDecoderTest, DecodesBodiesByTheirEncodingName) {
    struct Case {
        std::string name;
        std::string body;
        std::string bytes;
    };
    // Only quoted-printable joins "b=3D=" to the next line as "b=c"; under "8bit" the same kind of
    // escape and the blank at the line end stay. Lone LF and CR breaks come out as CR LF. Names
    // are compared exactly, so "BASE64" leaves the text undecoded.
    const Case cases[] = {
        {"base64", "SGVs\r\nbG8=\r\n", "{Hello}"},
        {"quoted-printable", "a\r\nb=3D=\r\nc\r\n", "{a\r\nb=c\r\n}"},
        {"8bit", "a=3D \r\nb", "{a=3D \r\nb}"},
        {"7bit", "a\nb", "{a\r\nb}"},
        {"", "a\rb", "{a\r\nb}"},
        {"BASE64", "SGVs", "{SGVs}"},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(c.name + " in chunks of " + std::to_string(chunk));
            Bytes output;
            // Must outlive `lines`, which feeds a receiver inside it.
            QuotedPrintableLineMaker decoders;
            LineMaker lines(decoders.SelectTransferDecoder(c.name, output));
            FeedInChunks(lines, c.body, chunk);
            EXPECT_EQ(output.bytes, c.bytes);
        }
    }
}

TEST(Base64DecodingDataMakerTest, DecodesLinesIntoBytes) {
    // 1200 characters decode to 900 bytes, more than one 80-byte pass can hold, so a long piece
    // needs several passes.
    std::string large;
    for (int i = 0; i < 300; ++i) large += "QUJD";  // "ABC" 300 times, one long line
    struct Case {
        std::string body;
        std::string bytes;
    };
    // "SGVsbG" has 6 characters, or 36 bits: 4 whole bytes come out and the last 4 bits are
    // dropped. "SGVsbG8" yields all 5 bytes without its "=".
    const Case cases[] = {
        {"SGVs\r\nbG8=", "{Hello}"},
        {"SGVs bG8=\r\n", "{Hello}"},
        {"SGVsbG8", "{Hello}"},
        {"SGVsbG", "{Hell}"},
        {"", "{}"},
        {large, "{" +
                    [] {
                        std::string abc;
                        for (int i = 0; i < 300; ++i) abc += "ABC";
                        return abc;
                    }() +
                    "}"},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(c.body.substr(0, 20) + " in chunks of " + std::to_string(chunk));
            EXPECT_EQ(DecodeBase64(c.body, chunk), c.bytes);
        }
    }
}
