/*
 * Runs whole messages through MessagePartMaker and compares the event log they cause with an
 * expected string. Walk puts LineMaker, MessageMaker and MessagePartMaker in front of a PartLog,
 * whose answers steer the walk: whether a body is split, by which factory, and what type a part
 * without a Content-Type gets. Signed bodies also reach the RecordingChecker inside the PartLog.
 * Events carry byte offsets, so a line break credited to the wrong side shows up as a shifted
 * number. Several tests repeat the walk for each size in kChunkSizes, because the events must not
 * depend on where the input is cut.
 */
#include "data/mime/message_part_maker.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "data/multipart/message_splitter_factories.h"
#include "data/multipart/signed_message_splitter.h"
#include "testing/mime_recorders.h"

using testing_support::ByteRecorder;
using testing_support::EventLog;
using testing_support::FeedInChunks;
using testing_support::kChunkSizes;
using testing_support::LineRecorder;

namespace {

// Stands in for the crypto layer: records the signed bytes and the signature lines.
class RecordingChecker : public SignedContentChecker {
public:
    // Assigns the set rather than adding to it, so after several signed bodies only the last one's
    // algorithms remain, while digest_ keeps the bytes of them all.
    DataReceiver& DigestReceiverFor(const ContentTypeReceiver& container) override {
        micalg = container.GetMicalgSet();
        return digest_;
    }
    LineReceiver& SignatureReceiver() override { return signature; }

    std::string Digested() { return digest_.Take(); }
    std::set<int> micalg;
    LineRecorder signature;

private:
    // The braces mark Start and Finish, so a single "{...}" shows that the content was opened and
    // closed once. Appending hides where the pieces were cut, which lets one expected string serve
    // all chunk sizes.
    class Digest : public DataReceiver {
    public:
        using DataReceiver::Receive;
        void Start() override { bytes_ += "{"; }
        void Receive(const char* begin, const char* end) override { bytes_.append(begin, end); }
        void Finish() override { bytes_ += "}"; }
        // Moves the bytes out, so read the result once, after the walk.
        std::string Take() { return std::move(bytes_); }

    private:
        std::string bytes_;
    } digest_;
};

// Renders the walk as text: "<S48>" starts a message at offset 48, "[subject@30{T(in)}]41" is a
// field from 30 to 41, and "<C20482@44>" is a container to be split. One value_ and one body_
// serve every message, which works because fields and bodies are reported one after another.
class PartLog : public MessagePartReceiver {
public:
    explicit PartLog(std::set<ContentTypeCode> split) : split_(std::move(split)) {}

    void Start(StreamOffset offset) override { log_.Event("<S" + std::to_string(offset) + ">"); }
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override {
        log_.Event("[" + std::string(name) + "@" + std::to_string(offset));
        return value_;
    }
    void EndHeader(StreamOffset offset) override { log_.Event("]" + std::to_string(offset)); }
    LineReceiver& StartBody(StreamOffset offset) override {
        log_.Event("<body@" + std::to_string(offset) + ">");
        return body_;
    }
    void Finish(StreamOffset offset) override { log_.Event("<F" + std::to_string(offset) + ">"); }
    // True has the body cut into nested messages and closed by EndContainer; false is followed by
    // StartBody at the same offset and by Finish. Leaf types are asked about too, hence "<c0@74>"
    // for plain text.
    bool StartContainer(StreamOffset offset, ContentTypeCode code) override {
        bool split = split_.count(code) != 0;
        log_.Event("<" + std::string(split ? "C" : "c") + std::to_string(code) + "@" +
                   std::to_string(offset) + ">");
        return split;
    }
    void EndContainer(StreamOffset offset, ContentTypeCode code) override {
        log_.Event("<E" + std::to_string(code) + "@" + std::to_string(offset) + ">");
    }
    // multipart/mixed gets the digest factory as well; what sets the two apart here is
    // DefaultPartType.
    MessageSplitterFactory& SplitterFactoryFor(ContentTypeCode code) override {
        if (code == ContentTypeCodes::kMessageRFC822) return rfc822_;
        if (code == ContentTypeCodes::kMultipartSigned) return signed_;
        return digest_;
    }
    // In the nested test below this gives 24576 for "leaf 1", inside a digest, but 0 for "leaf 3",
    // inside multipart/mixed.
    ContentTypeCode DefaultPartType(ContentTypeCode parent) override {
        return parent == ContentTypeCodes::kMultipartDigest ? ContentTypeCodes::kMessageRFC822
                                                            : ContentTypeCodes::kTextPlain;
    }
    std::string Take() { return log_.Take(); }

    RecordingChecker checker;

private:
    std::set<ContentTypeCode> split_;
    // Must stay above value_ and body_, which are built from it, as members are initialised in
    // declaration order.
    EventLog log_;
    ByteRecorder value_{log_};
    LineRecorder body_{log_};
    DigestSplitterFactory digest_;
    RFC822SplitterFactory rfc822_;
    SignedMessageSplitterFactory signed_{checker};
};

// The chain is built from the receiving end outwards because each stage is handed the next one.
// The stages end with this call; the receiver belongs to the caller and still holds the checker's
// results afterwards.
std::string Walk(PartLog& receiver, std::string_view file, std::size_t chunk) {
    MessagePartMaker parts;
    parts.SetReceiver(receiver);
    MessageMaker message(parts);
    LineMaker lines(message);
    FeedInChunks(lines, file, chunk);
    return receiver.Take();
}

// message/rfc822 (24576) is left out, so the default parts of a digest stay leaves and their text
// is logged as body lines.
const std::set<ContentTypeCode> kSplitMultipart = {20480, 20482, 20489, 20491};

const std::string kDigest =
    "Content-Type: multipart/digest; boundary=d\n"  // 0-42
    "\n"                                            // 43
    "--d\n"                                         // 44-47
    "Content-Type: text/plain\n"                    // 48-72
    "\n"                                            // 73
    "one\n"                                         // 74-77
    "--d\n"                                         // 78-81
    "\n"                                            // 82
    "two\n"                                         // 83-86
    "--d--\n";                                      // 87-92

}  // namespace

// The break at 77 belongs to the boundary line after it, so "one" ends with F77 and no B event.
// The second part has no fields: its empty line at 82 puts the body at 83, and its type falls back
// to 24576.
TEST(MessagePartMakerTest, WalksADigestOfTwoParts) {
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        PartLog receiver(kSplitMultipart);
        EXPECT_EQ(Walk(receiver, kDigest, chunk),
                  "<S0>[content-type@0{T(multipart/digest; boundary=d)}]42<C20482@44>"
                  "<S48>[content-type@48{T(text/plain)}]72<c0@74><body@74>S74T(one)F77<F77>"
                  "<S82><c24576@83><body@83>S83T(two)F86<F86>"
                  "<E20482@93>");
    }
}

// With nothing to split, boundary lines are ordinary text and the break at 77 is reported as
// B77-78. The empty line at 73 yields a break without a T event.
TEST(MessagePartMakerTest, ContainerNotSplitGetsItsBodyAsLines) {
    PartLog receiver({});
    EXPECT_EQ(Walk(receiver, kDigest, 7),
              "<S0>[content-type@0{T(multipart/digest; boundary=d)}]42<c20482@44><body@44>"
              "S44T(--d)B47-48T(Content-Type: text/plain)B72-73B73-74T(one)B77-78T(--d)B81-82"
              "B82-83T(two)B86-87T(--d--)B92-93F93<F93>");
}

// The nested message starts at 30, right after the outer empty line at 29, and its own offsets
// still count from the start of the file. No boundary takes the last break, so B47-48 is reported
// before both levels end at 48.
TEST(MessagePartMakerTest, RFC822BodyIsOneNestedMessage) {
    PartLog receiver({24576});
    EXPECT_EQ(Walk(receiver, "Content-Type: message/rfc822\n\nSubject: in\n\nbody\n", 4096),
              "<S0>[content-type@0{T(message/rfc822)}]28<C24576@30>"
              "<S30>[subject@30{T(in)}]41<c0@43><body@43>S43T(body)B47-48F48<F48><E24576@48>");
}

// Text ahead of the first boundary belongs to no part, so "--d" and "x" leave no trace; the
// container still opens at 44 and closes at the end of the input, 50.
TEST(MessagePartMakerTest, BoundaryThatNeverOccursGivesNoNestedMessage) {
    PartLog receiver(kSplitMultipart);
    EXPECT_EQ(Walk(receiver, "Content-Type: multipart/mixed; boundary=zz\n\n--d\nx\n", 1),
              "<S0>[content-type@0{T(multipart/mixed; boundary=zz)}]42<C20480@44><E20480@50>");
}

// The inner container ends at 168, not 169, because the break after "--inner--" belongs to the
// "--outer" line that follows. The outer one has no boundary after it and runs to the end of the
// file, 195.
TEST(MessagePartMakerTest, NestedDigestsAreWalkedToEveryLeaf) {
    const std::string file =
        "Content-Type: multipart/mixed; boundary=outer\n"   // 0-45
        "\n"                                                // 46
        "--outer\n"                                         // 47-54
        "Content-Type: multipart/digest; boundary=inner\n"  // 55-101
        "\n"                                                // 102
        "--inner\n"                                         // 103-110
        "\n"                                                // 111
        "leaf 1\n"                                          // 112-118
        "--inner\n"                                         // 119-126
        "Content-Type: text/html\n"                         // 127-150
        "\n"                                                // 151
        "leaf 2\n"                                          // 152-158
        "--inner--\n"                                       // 159-168
        "--outer\n"                                         // 169-176
        "\n"                                                // 177
        "leaf 3\n"                                          // 178-184
        "--outer--\n";                                      // 185-194
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        PartLog receiver(kSplitMultipart);
        EXPECT_EQ(Walk(receiver, file, chunk),
                  "<S0>[content-type@0{T(multipart/mixed; boundary=outer)}]45<C20480@47>"
                  "<S55>[content-type@55{T(multipart/digest; boundary=inner)}]101<C20482@103>"
                  "<S111><c24576@112><body@112>S112T(leaf 1)F118<F118>"
                  "<S127>[content-type@127{T(text/html)}]150<c3@152><body@152>S152T(leaf 2)F158"
                  "<F158>"
                  "<E20482@168>"
                  "<S177><c0@178><body@178>S178T(leaf 3)F184<F184>"
                  "<E20480@195>");
    }
}

// The micalg parameter sits on a folded second line, so it is found only if the field is unfolded
// before its parameters are read.
TEST(MessagePartMakerTest, SignedBodyGoesToTheCheckerAndItsContentIsWalked) {
    const std::string file =
        "Content-Type: multipart/digest; boundary=d\r\n"
        "\r\n"
        "--d\r\n"
        "Content-Type: multipart/signed; protocol=\"application/x-pkcs7-signature\";\r\n"
        " micalg=sha-256; boundary=s\r\n"
        "\r\n"
        "--s\r\n"
        "Content-Type: text/plain\r\n"
        "\r\n"
        "signed text\r\n"
        "\r\n"
        "--s\r\n"
        "Content-Type: application/x-pkcs7-signature\r\n"
        "\r\n"
        "U0lH\r\n"
        "--s--\r\n"
        "\r\n"
        "--d--\r\n";
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        PartLog receiver(kSplitMultipart);
        std::string events = Walk(receiver, file, chunk);
        // Two breaks follow "signed text": the first is signed content, the second belongs to the
        // "--s" line and must stay out of the digest.
        EXPECT_EQ(receiver.checker.Digested(), "{Content-Type: text/plain\r\n\r\nsigned text\r\n}");
        EXPECT_EQ(receiver.checker.micalg, std::set<int>{672});
        std::string signature = receiver.checker.signature.Take();
        EXPECT_NE(signature.find("T(Content-Type: application/x-pkcs7-signature)B"),
                  std::string::npos)
            << signature;
        // F directly after the text shows that the break before "--s--" was not passed on as part
        // of the signature.
        EXPECT_NE(signature.find("T(U0lH)F"), std::string::npos) << signature;
        // The signed content arrives as a nested message of its own.
        EXPECT_NE(events.find("[content-type@"), std::string::npos);
        EXPECT_NE(events.find("<c0@"), std::string::npos) << events;
        EXPECT_NE(events.find("T(signed text)B"), std::string::npos) << events;
        EXPECT_NE(events.find("<E20491@"), std::string::npos) << events;
        // The signature goes to the checker alone; it must not turn up as a part of the walked
        // message.
        EXPECT_EQ(events.find("U0lH"), std::string::npos) << events;
    }
}
