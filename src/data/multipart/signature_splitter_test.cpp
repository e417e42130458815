/*
 * Runs the part receivers behind the real LineMaker and MultipartSplitter, so raw bytes pass
 * through line making and boundary detection before they are routed. Two tests repeat this in
 * several chunk sizes. In the recorded logs S and F carry start and finish offsets, T the text and
 * B the range of a break.
 */
#include "data/multipart/signature_splitter.h"

#include <gtest/gtest.h>

#include <string>

#include "data/mime/line_maker.h"
#include "data/multipart/multipart_splitter.h"
#include "testing/mime_recorders.h"

using testing_support::EventLog;
using testing_support::FeedInChunks;
using testing_support::kChunkSizes;
using testing_support::LineRecorder;

namespace {

// Stands in for the digest receiver of the crypto layer: keeps every byte it is given.
class RecordingDigest : public DataReceiver {
public:
    using DataReceiver::Receive;
    // Clears the bytes, so after a second stream they hold that stream alone; the counters run on.
    void Start() override {
        ++starts;
        bytes.clear();
    }
    void Receive(const char* begin, const char* end) override { bytes.append(begin, end); }
    void Finish() override { ++finishes; }
    std::string bytes;
    int starts = 0;
    int finishes = 0;
};

const std::string kSigned =
    "preamble\r\n"
    "--sig\r\n"
    "Content-Type: text/plain\r\n"
    "\r\n"
    "signed line 1\r\n"
    "signed line 2\r\n"
    "--sig\r\n"
    "Content-Type: application/x-pkcs7-signature\r\n"
    "\r\n"
    "MIIB\r\n"
    "--sig--\r\n"
    "epilogue\r\n";

// Ends without CR LF, since the break before the next boundary line belongs to the boundary.
const std::string kSignedPart = "Content-Type: text/plain\r\n\r\nsigned line 1\r\nsigned line 2";

}  // namespace

TEST(SignatureSplitterTest, DigestGetsExactlyTheSignedPartInEveryChunkSize) {
    for (const std::string& body : {kSigned, [] {
                                        std::string lf = kSigned;
                                        for (std::size_t at;
                                             (at = lf.find("\r\n")) != std::string::npos;)
                                            lf.replace(at, 2, "\n");
                                        return lf;
                                    }()}) {
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(std::to_string(body.size()) + " bytes in chunks of " +
                         std::to_string(chunk));
            testing_support::LineBytes content;
            RecordingDigest digest;
            LineRecorder signature;
            SignatureSplitter splitter(content, digest, signature);
            MultipartSplitter parts(splitter, "sig");
            LineMaker lines(parts);
            FeedInChunks(lines, body, chunk);

            // Line breaks are canonical CR LF whatever the file used.
            EXPECT_EQ(digest.bytes, kSignedPart);
            EXPECT_EQ(digest.starts, 1);
            EXPECT_EQ(digest.finishes, 1);
            EXPECT_EQ(content.bytes, kSignedPart);
            const bool crlf = body == kSigned;
            // The preamble line and the first boundary line take 10 + 7 = 17 bytes with CR LF, and
            // 9 + 6 = 15 with LF.
            const StreamOffset begin = crlf ? 17 : 15;
            // kSignedPart has 56 bytes with three CR LF pairs, so the part ends at 17 + 56 = 73,
            // or at 15 + 56 - 3 = 68 with LF.
            const StreamOffset end = begin + kSignedPart.size() - (crlf ? 0 : 3);
            EXPECT_EQ(splitter.ContentBegin(), begin);
            EXPECT_EQ(splitter.ContentEnd(), end);
            std::string signatureLines = signature.Take();
            EXPECT_NE(signatureLines.find("T(Content-Type: application/x-pkcs7-signature)"),
                      std::string::npos);
            EXPECT_NE(signatureLines.find("T(MIIB)"), std::string::npos);
            EXPECT_EQ(signatureLines.find("epilogue"), std::string::npos);
        }
    }
}

TEST(SignatureSplitterTest, EveryLaterPartGoesToTheSignatureReceiver) {
    LineRecorder content;
    RecordingDigest digest;
    LineRecorder signature;
    SignatureSplitter splitter(content, digest, signature);
    MultipartSplitter parts(splitter, "b");
    LineMaker lines(parts);
    FeedInChunks(lines, "--b\nc\n--b\ns1\n--b\ns2\n--b--", 1);
    // c is byte 4, and its break at 5 belongs to the next boundary, bytes 5 to 10, so no B event
    // appears and s1 starts at 10.
    EXPECT_EQ(content.Take(), "S4T(c)F5");
    EXPECT_EQ(signature.Take(), "S10T(s1)F12S17T(s2)F19");
    EXPECT_EQ(digest.bytes, "c");

    // Init starts again with a signed part.
    LineRecorder content2;
    // Without Init the part d would go to the signature receiver, as the signed part is already
    // done.
    splitter.Init(content2, digest, signature);
    FeedInChunks(lines, "--b\nd\n--b--", 7);
    EXPECT_EQ(content2.Take(), "S4T(d)F5");
    EXPECT_EQ(digest.bytes, "d");
}

TEST(SignatureRemoverTest, KeepsOnlyTheFirstPart) {
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        LineRecorder content;
        SignatureRemover remover(content);
        MultipartSplitter parts(remover, "b");
        LineMaker lines(parts);
        FeedInChunks(lines, "--b\nc1\nc2\n--b\nsig\n--b\nmore\n--b--\n", chunk);
        // Only the break between c1 and c2 is content; the one at 9 goes to the boundary, which
        // ends the part there.
        EXPECT_EQ(content.Take(), "S4T(c1)B6-7T(c2)F9");
        EXPECT_EQ(remover.ContentBegin(), 4u);
        EXPECT_EQ(remover.ContentEnd(), 9u);
    }
}
