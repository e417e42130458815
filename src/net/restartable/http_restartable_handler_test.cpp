/*
 * Plays downloads into the handler without a network. A test sets up an item, lets PrepareResume
 * look at what is on disk, sends a made-up response through Deliver and then reads the handler's
 * offset and the files in the job folder. Interrupted attempts are made by Deliver with
 * BodyEnd::Cut followed by CloseFiles, which leaves the files that the next set-up has to judge.
 * The fixture's one handler serves several rounds within a test, so loops delete files that would
 * change the next round.
 */
#include "net/restartable/http_restartable_handler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "data/pipeline/data_appenders.h"
#include "net/handlers/http_handler_adapters.h"
#include "net/http/http_pumps.h"
#include "net/restartable/block_hashes.h"
#include "net/restartable/restartable_errors.h"
#include "testing/chunked_feed.h"
#include "testing/file_bytes.h"
#include "testing/generated_bytes.h"
#include "testing/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using testing_support::kWholeInput;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Ten whole blocks of 10,000, so the end of the body is also a block edge.
constexpr std::uint64_t kSourceSize = 100000;

// Records the request fields a handler writes, as "name=value".
class RecordingRequest : public HTTPRequestReceiver {
public:
    // Hands out the same receiver for each field's value and empties the text behind it first, or
    // a value would begin with the one before.
    DataReceiver& StartHeader(std::string_view name) override {
        name_ = name;
        value_.clear();
        return valueReceiver_;
    }
    void EndHeader() override { fields.push_back(name_ + "=" + value_); }

    std::vector<std::string> fields;

private:
    std::string name_;
    std::string value_;
    StringReceiver valueReceiver_{value_};
};

enum class BodyEnd { Complete, Cut };

// Plays one response into the handler as a transport does: status, head (header lines
// "name: value\r\n"), HeadersDone and the body in chunks; a cut body never finishes.
void Deliver(HttpHandlerBase& handler, std::int32_t status, std::string_view fields,
             std::string_view body, std::size_t chunkSize = kWholeInput,
             BodyEnd end = BodyEnd::Complete) {
    HttpHandlerResponseReceiver response(handler);
    response.ReceiveStatus(status, "Reason");
    SendHeadersToResponse(response, fields);
    DataReceiver& receiver = response.StartBody();
    receiver.Start();
    for (std::size_t at = 0; at < body.size();) {
        // 25,000 bytes in chunks of 4,096 arrive as six full chunks and one of 424; an empty body
        // makes no Receive call at all.
        const std::size_t count = std::min(chunkSize, body.size() - at);
        receiver.Receive(body.data() + at, body.data() + at + count);
        at += count;
    }
    // Leaves the handler's files open, as a lost connection would, until the caller closes them or
    // sets the handler up again.
    if (end == BodyEnd::Cut) return;
    receiver.Finish();
    response.Finish();
}

// The last position counts from 0 and is included: first 20,000 of 100,000 gives
// "20000-99999/100000" and a length of 80,000. The size must be above 0 and not below first, or
// the subtractions wrap.
std::string RangeFields(std::uint64_t first, std::uint64_t size) {
    return "Content-Length: " + std::to_string(size - first) + "\r\nContent-Range: bytes " +
           std::to_string(first) + "-" + std::to_string(size - 1) + "/" + std::to_string(size) +
           "\r\n";
}

// The name of the exception the call throws, or "" when it returns.
std::string ThrownType(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return ExceptionTypeName(e);
    }
    return "";
}

// Takes the expected name from a default-made exception, so the tables compare what
// ExceptionTypeName gives on both sides and need no spelled-out names.
template <typename T>
std::string TypeOf() {
    return ExceptionTypeName(T());
}

// Holds the folder, item and handler of a test. handler_ gets an empty list of finished jobs, so
// it has no folder to reclaim; the disk limit test makes its own handler.
class HttpRestartableHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeCrypto(CryptoMode::Normal);
        fs::create_directories(JobFolder().GetText());
    }

    FileLocation JobFolder() const { return FileLocation(scratch_.Join("10")); }
    std::string InJob(std::string_view name) const {
        return JobFolder().GetText() + "/" + std::string(name);
    }

    void SetUpItem(std::string sizeText, const DownloadThrottling& throttling = {},
                   const DiskLimits& disk = {}) {
        // Setup keeps a pointer to the item, so the handler must be set up with the new one before
        // it does anything else; the old item is gone after this assignment.
        item_ = std::make_unique<DownloadItem>("http://127.0.0.1/f.bin", sizeText, "", "f.bin",
                                               ItemWanted::Yes, ItemIdentity::ByOrdinal, 2,
                                               ItemSkipping::No);
        handler_.Setup(*item_, "http://127.0.0.1/f.bin", JobFolder(), "f.bin", 2, throttling, disk);
    }

    // Fields come back in the order they were written: User-Agent at 0 and Range at 1, which is
    // why tests read the range with at(1).
    std::vector<std::string> RequestFields() {
        RecordingRequest request;
        HttpHandlerHeaderAdapter adapter(request);
        handler_.AddRequestHeaders(adapter);
        return request.fields;
    }

    // A first attempt that the connection cut after `received` bytes.
    void CutFirstAttempt(std::uint64_t received) {
        SetUpItem(std::to_string(kSourceSize));
        ASSERT_TRUE(handler_.PrepareResume());
        // The answer starts at 0, so PrepareResume must have found nothing to resume; leftovers
        // with a matching block would make the handler refuse this range.
        Deliver(handler_, 206, RangeFields(0, kSourceSize), source_.substr(0, received),
                kWholeInput, BodyEnd::Cut);
        // Puts out what the writer still holds; without it the hash file could lack blocks that
        // were received.
        handler_.CloseFiles();
    }

    testing_support::ScratchDirectory scratch_;
    const std::string source_ = testing_support::GeneratedBytes(0, kSourceSize);
    std::unique_ptr<DownloadItem> item_;
    HttpRestartableHandler handler_{{}};
};

TEST_F(HttpRestartableHandlerTest, RequestsTheMissingRangeWithTheThrottlingHeaders) {
    const std::string agent = "User-Agent=Corvane CVNGather 9.5.13.130";
    struct Case {
        const char* name;
        std::vector<std::string> fields;
        DownloadThrottling throttling;
    };
    const Case cases[] = {
        {"no throttling", {agent, "Range=bytes=0-"}, {}},
        {"bytes per second without a group",
         {agent, "Range=bytes=0-", "x-cvn-download-bytespersecond=5000"},
         {.bytesPerSecond = 5000}},
        {"a group without bytes per second", {agent, "Range=bytes=0-"}, {.throttleGroup = "g"}},
        {"everything",
         {agent, "Range=bytes=0-", "x-cvn-download-bytespersecond=7",
          "x-cvn-download-throttlegroup=site one", "x-cvn-dynamic-enabled=1",
          "x-cvn-dynamic-maxbytespersecond=900", "x-cvn-dynamic-minbytespersecond=10",
          "x-cvn-dynamic-percentage=50"},
         {.bytesPerSecond = 7,
          .throttleGroup = "site one",
          .dynamic = DynamicThrottling::On,
          .dynamicMaximum = 900,
          .dynamicMinimum = 10,
          .dynamicPercentage = 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpItem("", c.throttling);
        ASSERT_TRUE(handler_.PrepareResume());
        EXPECT_EQ(RequestFields(), c.fields);
    }
}

TEST_F(HttpRestartableHandlerTest, ACutTransferResumesAfterItsLastCompleteBlock) {
    // Chunks of 1 and 7 bytes build a block from many pieces, 4,096 puts a block edge inside a
    // piece, 10,000 ends on the edges, and kWholeInput brings several blocks at once.
    for (const std::size_t chunkSize :
         {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{10000}, kWholeInput}) {
        SCOPED_TRACE("chunks of " + std::to_string(chunkSize));
        // The round before ended with the target in place, and PrepareResume would return false
        // for it.
        fs::remove(InJob("f.bin"));
        CutFirstAttempt(25000);
        // A 64-byte header and two digests of 64 characters: 64 + 2 * 64. The 5,000 bytes after
        // the second block have no digest, so the resume below asks for them again.
        EXPECT_EQ(fs::file_size(InJob("f.bin_hash")), 192u);
        EXPECT_EQ(ReadBytes(InJob("f.bin_tmp")), source_.substr(0, 25000));
        EXPECT_FALSE(fs::exists(InJob("f.bin")));

        SetUpItem(std::to_string(kSourceSize));
        ASSERT_TRUE(handler_.PrepareResume());
        EXPECT_EQ(handler_.GetResumeOffset(), 20000u);
        EXPECT_EQ(RequestFields().at(1), "Range=bytes=20000-");
        Deliver(handler_, 206, RangeFields(20000, kSourceSize), source_.substr(20000), chunkSize);
        EXPECT_TRUE(handler_.IsFinished());
        EXPECT_EQ(handler_.GetResumeOffset(), kSourceSize);
        EXPECT_EQ(ReadBytes(InJob("f.bin")), source_);
        EXPECT_FALSE(fs::exists(InJob("f.bin_hash")));
        EXPECT_FALSE(fs::exists(InJob("f.bin_tmp")));
    }
}

// Restart files stay byte for byte what they always were, whatever pieces the body
// arrives in: the hash file of a fixed body of three blocks and 4,321 bytes, its digests
// computed elsewhere (Python's hashlib). A cut on either side of a block edge resumes at
// the last edge whose block is recorded.
TEST_F(HttpRestartableHandlerTest, RestartFilesKeepTheirBytesAndResumeAtBlockEdges) {
    std::string body(34321, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) {
        // i * 31 alone repeats after 256 bytes; the slow i / 997 term breaks that. The digests
        // below belong to exactly these bytes, so a change here needs them computed anew.
        body[i] = static_cast<char>((i * 31 + i / 997) & 0xff);
    }
    const std::string digests[] = {
        "ef1e1d0f637e6078c6b07c1f50271a2bb06d9dc1193c5d67da6c339c38da9a31",
        "6793b453bf820f37df080adcb338e74d8bef1b593da9ea5d8307b82c35ce313d",
        "774ae11ff9d77e7210383fcf47e660d87c9a9ccd48633124a2bf9e85de48959b",
    };
    const auto hashFile = [&](std::uint64_t blocks) {
        // Seven characters of magic and 57 zero bytes make the 64-byte header; a cut before the
        // first block edge leaves just that.
        std::string bytes = "hash2.0" + std::string(57, '\0');
        for (std::uint64_t n = 0; n < blocks; ++n) bytes += digests[n];
        return bytes;
    };
    const std::string size = std::to_string(body.size());
    struct Case {
        std::uint64_t cut;
        std::uint64_t resumeAt;
    };
    // Cut at 30,001, the file has three digests, and (34,321 - 1) / 10,000 = 3 does not lower
    // that, so the resume is at 30,000. At 9,999 no block is complete and the transfer starts
    // over.
    const Case cases[] = {{9999, 0},      {10000, 10000}, {10001, 10000},
                          {30000, 30000}, {30001, 30000}, {34320, 30000}};
    for (const std::size_t chunkSize :
         {std::size_t{1}, std::size_t{4096}, std::size_t{10000}, std::size_t{65536}, kWholeInput}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("cut at " + std::to_string(c.cut) + " in chunks of " +
                         std::to_string(chunkSize));
            fs::remove(InJob("f.bin"));
            SetUpItem(size);
            ASSERT_TRUE(handler_.PrepareResume());
            Deliver(handler_, 206, RangeFields(0, body.size()), body.substr(0, c.cut), chunkSize,
                    BodyEnd::Cut);
            handler_.CloseFiles();
            EXPECT_EQ(ReadBytes(InJob("f.bin_tmp")), body.substr(0, c.cut));
            EXPECT_EQ(ReadBytes(InJob("f.bin_hash")), hashFile(c.cut / kRestartBlockSize));

            SetUpItem(size);
            ASSERT_TRUE(handler_.PrepareResume());
            EXPECT_EQ(handler_.GetResumeOffset(), c.resumeAt);
            Deliver(handler_, 206, RangeFields(c.resumeAt, body.size()), body.substr(c.resumeAt),
                    chunkSize);
            EXPECT_EQ(ReadBytes(InJob("f.bin")), body);
            EXPECT_FALSE(fs::exists(InJob("f.bin_hash")));
            EXPECT_FALSE(fs::exists(InJob("f.bin_tmp")));
        }
    }
}

TEST_F(HttpRestartableHandlerTest, DamagedLeftoversRestartFromTheFirstByte) {
    struct Case {
        const char* name;
        std::function<void(const std::string& hashFile, const std::string& temporaryFile)> damage;
    };
    // CutFirstAttempt(25000) leaves two digests in 192 bytes. 128 more characters claim four
    // blocks where the body has two; 190 bytes break off the second digest; 19,999 bytes of body
    // leave one whole block for two digests. In these cases even a block that still matches is
    // given up and the offset is 0.
    const Case cases[] = {
        {"short hash file",
         [](const std::string& h, const std::string&) { fs::resize_file(h, 10); }},
        {"long hash file",
         [](const std::string& h, const std::string&) {
             WriteBytes(h, ReadBytes(h) + std::string(128, 'a'));
         }},
        {"cut digest", [](const std::string& h, const std::string&) { fs::resize_file(h, 190); }},
        {"wrong first digest",
         [](const std::string& h, const std::string&) {
             std::string bytes = ReadBytes(h);
             bytes[64] = bytes[64] == '0' ? '1' : '0';
             WriteBytes(h, bytes);
         }},
        {"garbage header",
         [](const std::string& h, const std::string&) {
             WriteBytes(h, std::string(64, '\xff') + ReadBytes(h).substr(64));
         }},
        {"short temporary file",
         [](const std::string&, const std::string& t) { fs::resize_file(t, 19999); }},
        {"no hash file", [](const std::string& h, const std::string&) { fs::remove(h); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CutFirstAttempt(25000);
        c.damage(InJob("f.bin_hash"), InJob("f.bin_tmp"));

        SetUpItem(std::to_string(kSourceSize));
        ASSERT_TRUE(handler_.PrepareResume());
        EXPECT_EQ(handler_.GetResumeOffset(), 0u);
        EXPECT_FALSE(fs::exists(InJob("f.bin_hash")));
        EXPECT_TRUE(fs::exists(InJob("f.bin_tmp")));
        EXPECT_EQ(RequestFields().at(1), "Range=bytes=0-");
        Deliver(handler_, 206, RangeFields(0, kSourceSize), source_, 4096);
        EXPECT_EQ(ReadBytes(InJob("f.bin")), source_);
        // With the target still there, PrepareResume would return false in the next case's first
        // attempt.
        fs::remove(InJob("f.bin"));
    }
}

TEST_F(HttpRestartableHandlerTest, AWrongLaterDigestResumesAtItsBlock) {
    CutFirstAttempt(45000);
    std::string hashes = ReadBytes(InJob("f.bin_hash"));
    // Byte 192 is the first character of the third digest: 64 for the header and 64 for each of
    // the two digests before it. Blocks one and two still match, so 20,000 is kept.
    hashes[64 + 2 * 64] ^= 1;
    WriteBytes(InJob("f.bin_hash"), hashes);

    SetUpItem(std::to_string(kSourceSize));
    ASSERT_TRUE(handler_.PrepareResume());
    EXPECT_EQ(handler_.GetResumeOffset(), 20000u);
    Deliver(handler_, 206, RangeFields(20000, kSourceSize), source_.substr(20000), 999);
    EXPECT_EQ(ReadBytes(InJob("f.bin")), source_);
}

// Leftovers of a transfer cut at 45,000 bytes (four digests), then changed: a resume
// keeps only blocks whose digests were written for the temporary file and still match.
TEST_F(HttpRestartableHandlerTest, ResumesOnlyAfterBlocksItsDigestsVouchFor) {
    const auto flipDigest = [](const std::string& h, std::uint64_t block) {
        std::string bytes = ReadBytes(h);
        bytes[kHashFileHeaderSize + block * kBlockDigestSize] ^= 1;
        WriteBytes(h, bytes);
    };
    struct Case {
        const char* name;
        std::function<void(const std::string& hashFile, const std::string& temporaryFile)> change;
        std::uint64_t resumeOffset;
    };
    // 45,000 bytes make four digests. Dropping or changing a digest shortens the resume to the
    // blocks before it, whereas a body cut to 25,000 has two whole blocks for four digests, and
    // then nothing is kept, even with both blocks matching.
    const Case cases[] = {
        {"fewer digests than blocks",
         [](const std::string& h, const std::string&) {
             fs::resize_file(h, kHashFileHeaderSize + 2 * kBlockDigestSize);
         },
         20000},
        {"as many digests as blocks", [](const std::string&, const std::string&) {}, 40000},
        {"the third digest differs",
         [&](const std::string& h, const std::string&) { flipDigest(h, 2); }, 20000},
        {"more digests than blocks",
         [](const std::string&, const std::string& t) { fs::resize_file(t, 25000); }, 0},
        {"more digests than blocks, the second differing",
         [&](const std::string& h, const std::string& t) {
             fs::resize_file(t, 25000);
             flipDigest(h, 1);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These cases stop before a second transfer, so their leftovers remain. With them
        // PrepareResume could set an offset such as 40,000, and the answer from 0 in
        // CutFirstAttempt would be refused.
        fs::remove(InJob("f.bin_hash"));
        fs::remove(InJob("f.bin_tmp"));
        CutFirstAttempt(45000);
        c.change(InJob("f.bin_hash"), InJob("f.bin_tmp"));

        SetUpItem(std::to_string(kSourceSize));
        ASSERT_TRUE(handler_.PrepareResume());
        EXPECT_EQ(handler_.GetResumeOffset(), c.resumeOffset);
        EXPECT_EQ(RequestFields().at(1), "Range=bytes=" + std::to_string(c.resumeOffset) + "-");
    }
}

TEST_F(HttpRestartableHandlerTest, ABodyCompleteToItsLastByteStillAsksForItsLastBlock) {
    CutFirstAttempt(kSourceSize);
    SetUpItem(std::to_string(kSourceSize));
    ASSERT_TRUE(handler_.PrepareResume());
    // (100,000 - 1) / 10,000 = 9 blocks are kept and the tenth is fetched again, though its digest
    // is on file.
    EXPECT_EQ(handler_.GetResumeOffset(), 90000u);
}

TEST_F(HttpRestartableHandlerTest, ChecksTheAnswerAgainstTheRequestAndTheItem) {
    struct Case {
        const char* name;
        std::int32_t status;
        std::string fields;
        std::string sizeText;
        std::string error;  // "" when the head is accepted
        std::uint64_t resumeOffset = 20000;
    };
    const std::string badRange = TypeOf<HttpRestartableBadRangeSpecifier>();
    // The request starts at 20,000. "20000-9999/10000" has a total that fits its last position and
    // fails only on its order; its item has no size, or the size check would answer first. With
    // last at 2^64 - 1, adding 1 would wrap to the total of 0. The 416 answer is refused for its
    // status before its range is read.
    const Case cases[] = {
        {"the range asked for", 206, RangeFields(20000, kSourceSize), "100000", ""},
        {"an item without size", 206, RangeFields(20000, kSourceSize), "", ""},
        {"not reaching the end", 206, "content-range: bytes 20000-99998/100000\r\n", "100000",
         badRange},
        {"another start", 206, "content-range: bytes 10000-99999/100000\r\n", "100000", badRange},
        {"start after the end", 206, "content-range: bytes 20000-9999/10000\r\n", "", badRange},
        {"last at the top of 64 bits", 206, "content-range: bytes 20000-18446744073709551615/0\r\n",
         "", badRange},
        {"numbers beyond 64 bits", 206,
         "content-range: bytes 20000-99999999999999999999/100000000000000000000\r\n", "", badRange},
        {"no numbers", 206, "content-range: bytes */100000\r\n", "100000", badRange},
        {"another total than the item's size", 206, RangeFields(20000, kSourceSize), "99999",
         TypeOf<HttpRestartableSizeMismatch>()},
        {"a size text that is no number", 206, RangeFields(20000, kSourceSize), "12ab",
         TypeOf<HttpRestartableBadContent>()},
        {"the whole file instead", 200, "Content-Length: 100000\r\n", "100000", "", 0},
        {"the whole file of another size", 200, "Content-Length: 99999\r\n", "100000",
         TypeOf<HttpRestartableSizeMismatch>(), 0},
        {"server busy", 503, "", "100000", TypeOf<HttpRestartableServerBusy>()},
        {"not found", 404, "", "100000", TypeOf<HttpRestartableBadHttpStatus>()},
        {"range not satisfiable", 416, "content-range: bytes */100000\r\n", "100000",
         TypeOf<HttpRestartableBadHttpStatus>()},
        {"informational", 199, "", "100000", TypeOf<HttpRestartableBadHttpStatus>()},
        {"redirect", 300, "", "100000", TypeOf<HttpRestartableBadHttpStatus>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(JobFolder().GetText());
        fs::create_directories(JobFolder().GetText());
        CutFirstAttempt(25000);
        SetUpItem(c.sizeText);
        ASSERT_TRUE(handler_.PrepareResume());
        HttpHandlerResponseReceiver response(handler_);
        EXPECT_EQ(ThrownType([&] {
                      response.ReceiveStatus(c.status, "Reason");
                      SendHeadersToResponse(response, c.fields);
                      // The receiver returned is not started, so no body follows and the files
                      // stay as CutFirstAttempt left them, also after an accepted answer.
                      response.StartBody();
                  }),
                  c.error);
        if (c.error.empty()) {
            EXPECT_EQ(handler_.GetResumeOffset(), c.resumeOffset);
        }
        // A refused answer leaves the leftovers for the next attempt.
        EXPECT_EQ(fs::file_size(InJob("f.bin_hash")), 192u);
    }
}

TEST_F(HttpRestartableHandlerTest, AWholeFileAnswerToAResumeRewritesBothFiles) {
    CutFirstAttempt(25000);
    SetUpItem(std::to_string(kSourceSize));
    ASSERT_TRUE(handler_.PrepareResume());
    ASSERT_EQ(handler_.GetResumeOffset(), 20000u);
    // A 200 without a range sends the file from its first byte, so the 20,000 bytes kept for the
    // resume are dropped. 35,000 bytes make three new digests after the header.
    Deliver(handler_, 200, "Content-Length: 100000\r\n", source_.substr(0, 35000), 4096,
            BodyEnd::Cut);
    handler_.CloseFiles();
    EXPECT_EQ(fs::file_size(InJob("f.bin_hash")), 64u + 3 * 64u);
    EXPECT_EQ(ReadBytes(InJob("f.bin_tmp")), source_.substr(0, 35000));
}

TEST_F(HttpRestartableHandlerTest, ABodyOtherThanAnnouncedIsNeverTheTarget) {
    struct Case {
        const char* name;
        std::string sizeText;
        std::string fields;
        std::string body;
        std::string error;
    };
    // In the first two the eleventh byte goes past the announced end and ReceiveBody refuses the
    // piece. Nine bytes of ten get as far as FinishBody: with an item size the file's size differs
    // from it, and without one the announced end is not reached, hence the two exception types.
    const Case cases[] = {
        {"longer than announced", "", "Content-Length: 10\r\n", "0123456789A",
         TypeOf<HttpRestartableSizeMismatch>()},
        {"longer than the range", "", "content-range: bytes 0-9/10\r\n", "0123456789A",
         TypeOf<HttpRestartableSizeMismatch>()},
        {"shorter than announced, size unknown", "", "Content-Length: 10\r\n", "012345678",
         TypeOf<HttpRestartableBadContent>()},
        {"shorter than the item, length unknown", "10", "", "012345678",
         TypeOf<HttpRestartableSizeMismatch>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpItem(c.sizeText);
        // Bodies this short hold no complete block, so leftovers of the case before give offset 0
        // again.
        ASSERT_TRUE(handler_.PrepareResume());
        EXPECT_EQ(ThrownType([&] { Deliver(handler_, 206, c.fields, c.body); }), c.error);
        handler_.CloseFiles();
        EXPECT_FALSE(fs::exists(InJob("f.bin")));
        EXPECT_TRUE(fs::exists(InJob("f.bin_tmp")));
    }
}

TEST_F(HttpRestartableHandlerTest, AnExistingTargetNeedsNoTransfer) {
    CutFirstAttempt(25000);
    // 1,234 bytes, not the item's 100,000, so the record below shows which size was taken.
    WriteBytes(InJob("f.bin"), std::string(1234, 'x'));
    SetUpItem(std::to_string(kSourceSize));
    handler_.SetSizeRecordFile(FileLocation(InJob("sizes")));
    EXPECT_FALSE(handler_.PrepareResume());
    EXPECT_FALSE(fs::exists(InJob("f.bin_hash")));
    EXPECT_FALSE(fs::exists(InJob("f.bin_tmp")));
    // Four bytes per ordinal, lowest byte first: the item is number 2, so the first four stay
    // zero, and 0x04d2 is 1,234.
    EXPECT_EQ(ReadBytes(InJob("sizes")), std::string(4, '\0') + std::string("\xd2\x04\0\0", 4));
}

TEST_F(HttpRestartableHandlerTest, RecordsTheAnnouncedSizeOncePerItem) {
    SetUpItem("");
    handler_.SetSizeRecordFile(FileLocation(InJob("sizes")));
    ASSERT_TRUE(handler_.PrepareResume());
    Deliver(handler_, 206, RangeFields(0, 300), std::string(300, 's'));
    // A later exchange of the same item, before the next set-up.
    Deliver(handler_, 200, "Content-Length: 5\r\n", std::string(5, 's'));
    // 0x012c is 300; the 5 bytes of the second answer are not recorded, as one set-up allows one
    // record.
    EXPECT_EQ(ReadBytes(InJob("sizes")), std::string(4, '\0') + std::string("\x2c\x01\0\0", 4));
}

TEST_F(HttpRestartableHandlerTest, TellsTheJobOfTheBackChannelRequest) {
    struct Case {
        std::string fields;
        BackChannelState state;
    };
    // A field with nothing after the colon counts the same as no field.
    const Case cases[] = {
        {"x-cvn-sendbackchannel: 1\r\n", BackChannelState::Requested},
        {"x-cvn-sendbackchannel:\r\n", BackChannelState::Off},
        {"", BackChannelState::Off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        SetUpItem("");
        ASSERT_TRUE(handler_.PrepareResume());
        Deliver(handler_, 200, c.fields, "body");
        EXPECT_EQ(handler_.GetState(), c.state);
        fs::remove(InJob("f.bin"));
    }
}

TEST_F(HttpRestartableHandlerTest, TheDiskLimitEmptiesFinishedJobsOrFails) {
    struct Case {
        const char* name;
        DiskLimits disk;
        std::uint64_t otherJobBytes;
        std::string error;
        bool otherJobEmptied;
    };
    // The body comes in 10,000, 10,000 and 5,000 bytes. With limit 15,000 the second piece lacks
    // 5,000: job 11's 20,000 bytes cover it and raise the limit far enough for the third, while
    // 5,000 bytes cover only the second and the third finds nothing left. A limit equal to the
    // body, 25,000, is not exceeded. Half of UINT64_MAX as minimum free space is out of reach, yet
    // adding a piece to it does not wrap.
    const Case cases[] = {
        {"within the limit", {DiskChecking::On, 25000, 0}, 20000, "", false},
        {"over the limit, room made", {DiskChecking::On, 15000, 0}, 20000, "", true},
        {"over the limit, too little to reclaim",
         {DiskChecking::On, 15000, 0},
         5000,
         TypeOf<HttpRestartableDiskLimitExceeded>(),
         true},
        {"not enough free space",
         {DiskChecking::On, UINT64_MAX / 2, UINT64_MAX / 2},
         5000,
         TypeOf<HttpRestartableDiskFreeExceeded>(),
         true},
        {"checks off", {DiskChecking::Off, 1, UINT64_MAX}, 5000, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(JobFolder().GetParent().GetText() + "/11");
        fs::remove(InJob("f.bin"));
        fs::create_directories(scratch_.Join("11"));
        WriteBytes(scratch_.Join("11/old"), std::string(c.otherJobBytes, 'o'));
        // Declared before the handler, which holds a pointer to it, so it is destroyed later.
        const DownloadItem item("u", "", "", "f", ItemWanted::Yes, ItemIdentity::ByOrdinal, 1,
                                ItemSkipping::No);
        HttpRestartableHandler handler({11});
        handler.Setup(item, "u", JobFolder(), "f.bin", 1, {}, c.disk);
        ASSERT_TRUE(handler.PrepareResume());
        EXPECT_EQ(ThrownType([&] {
                      // Status 200 with the whole length makes the start 0 again, even when a
                      // failed case has left blocks that PrepareResume would resume from.
                      Deliver(handler, 200, "Content-Length: 25000\r\n", source_.substr(0, 25000),
                              10000);
                  }),
                  c.error);
        // Emptied also in the cases that fail for lack of space: reclaiming comes before the
        // handler knows that it is not enough.
        EXPECT_EQ(fs::exists(scratch_.Join("11/old")), !c.otherJobEmptied);
        EXPECT_EQ(fs::exists(InJob("f.bin")), c.error.empty());
    }
}

TEST_F(HttpRestartableHandlerTest, CancelStopsTheNextCheckAndStaysSet) {
    SetUpItem("");
    EXPECT_NO_THROW(handler_.CheckInterrupt());
    handler_.Cancel();
    EXPECT_TRUE(handler_.IsCancelRequested());
    EXPECT_EQ(ThrownType([&] { handler_.CheckInterrupt(); }), TypeOf<HttpHandlerCANCEL>());
    EXPECT_EQ(ThrownType([&] { handler_.CheckInterrupt(); }), TypeOf<HttpHandlerCANCEL>());
}

}  // namespace
