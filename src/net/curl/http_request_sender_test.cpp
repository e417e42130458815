/*
 * Runs real HTTP exchanges between the sender and a loopback server, and compares what each side
 * saw. Most cases go through the fixture's Exchange, which builds a sender, sends the fixture's
 * options and headers with the request and leaves the answer in response_; the request as it
 * arrived is then read from server_. Two cases drive the sender call by call, because they need to
 * choose the read blocks or look at the raw response head. Options and headers have to be set
 * before the exchange starts.
 */
#include "net/curl/http_request_sender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "data/readers/data_readers.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "foundation/text/ascii_case.h"
#include "foundation/threads/manual_reset_event.h"
#include "net/curl/curl_error.h"
#include "net/http/http_pumps.h"
#include "net/requester/perform_http_request.h"
#include "testing/generated_bytes.h"
#include "testing/loopback_content_server.h"
#include "testing/pipeline_doubles.h"

namespace {

using testing_support::FindField;
using testing_support::LoopbackContentServer;
using testing_support::RecordedRequest;
using testing_support::ResponseOptions;
using Clock = std::chrono::steady_clock;

// Keeps the status and the headers that reach it and the whole body.
class ResponseRecorder : public HTTPResponseReceiver {
public:
    void ReceiveStatus(std::int32_t code, std::string_view reason) override {
        status = std::to_string(code) + " " + std::string(reason);
    }
    DataReceiver& StartBody() override { return body; }
    std::string status;
    testing_support::RecordingReceiver body;
};

// Ignores case, so a type the caller gave as "content-type" and one added as "Content-Type" would
// count as 2. That is how a doubled header shows up, which a lookup of a single value could miss.
int CountFields(const RecordedRequest& request, std::string_view name) {
    int count = 0;
    for (const auto& field : request.headers) count += EqualIgnoringCase(field.name, name) ? 1 : 0;
    return count;
}

class HTTPRequestSenderTest : public ::testing::Test {
protected:
    // One exchange through a fresh sender.
    void Exchange(std::string_view method, const std::string& url, std::string_view body = {}) {
        // The sender lives for this one call, also when the exchange throws. Its connection ends
        // with it, and the back channel case relies on that, since the server records client bytes
        // until the close.
        HTTPRequestSender sender(options_);
        ConstDataReader reader(body);
        PerformHTTPRequest(sender, method, url, reader, body.size(), response_, options_, headers_);
    }

    RecordedRequest OnlyRequest() {
        std::vector<RecordedRequest> requests = server_.Requests();
        EXPECT_EQ(requests.size(), 1u);
        // EXPECT_EQ does not stop the test, so an empty list still gets here, where back() would
        // be undefined; a blank request makes the caller's checks fail instead.
        return requests.empty() ? RecordedRequest() : requests.back();
    }

    LoopbackContentServer server_;
    HTTPRequestOptions options_;
    HTTPHeaderMap headers_;
    ResponseRecorder response_;
};

// One sender serves all five rounds, so this also shows that a finished exchange leaves nothing
// behind that spoils the next.
TEST_F(HTTPRequestSenderTest, GetReadsTheWholeBodyInAnyBlockSize) {
    const std::string body = testing_support::GeneratedBytes(0, 300'000);
    server_.ServeBytes("/file", body);
    HTTPRequestSender sender(options_);
    // The sizes run from one byte per read to 1,000,000, which is more than the whole 300,000-byte
    // body, so the last block can never be filled.
    for (std::size_t block : {1u, 7u, 4096u, 65'536u, 1'000'000u}) {
        SCOPED_TRACE(block);
        sender.StartRequest("GET", server_.Url("/file"));
        // A GET also passes through StartBody, with length 0 and an empty source.
        ReceiveAllData(sender.StartBody(0), "");
        sender.Finish();
        EXPECT_EQ(sender.GetStatusCode(), 200u);
        EXPECT_EQ(sender.GetReasonPhrase(), "OK");
        std::string read;
        std::string chunk(block, '\0');
        while (sender.GetBody().HasMore()) {
            ByteRange range(chunk.data(), chunk.data() + chunk.size());
            sender.GetBody().ReadSome(range);
            // ReadSome moves range.current past the bytes it wrote and may stop short of the
            // block's end, so just the part before range.current is new; the rest of chunk is left
            // from earlier reads.
            read.append(chunk.data(), range.current);
        }
        EXPECT_EQ(read, body);
    }
    for (const RecordedRequest& request : server_.Requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_FALSE(FindField(request.headers, "Content-Type"));
        EXPECT_FALSE(FindField(request.headers, "Expect"));
    }
}

TEST_F(HTTPRequestSenderTest, PostBodiesCarryOneContentType) {
    struct Case {
        std::string_view name;
        std::string_view givenType;
        std::string_view method;
        std::string body;
        // The Content-Type value the server should see; an empty optional would mean that no such
        // header may arrive.
        std::optional<std::string> sentType;
    };
    const Case cases[] = {
        {"default type", "", "POST", "0123456789", "application/octet-stream"},
        {"caller's type", "text/plain", "POST", "0123456789", "text/plain"},
        // Larger than the post buffer's first push and sent in many blocks.
        {"large body", "", "POST", testing_support::GeneratedBytes(0, 3'000'000),
         "application/octet-stream"},
        {"put", "", "PUT", "abc", "application/octet-stream"},
    };
    server_.ServeEcho("/echo");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case without the type that an earlier case added.
        headers_ = HTTPHeaderMap();
        if (!c.givenType.empty()) headers_.Add("content-type", c.givenType);
        // The server keeps the requests of earlier cases, so the check is on growth: exactly one
        // more request, which also rules out a body that was sent twice.
        std::size_t before = server_.Requests().size();
        Exchange(c.method, server_.Url("/echo"), c.body);
        std::vector<RecordedRequest> requests = server_.Requests();
        ASSERT_EQ(requests.size(), before + 1);
        const RecordedRequest& request = requests.back();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(FindField(request.headers, "Content-Type"), c.sentType);
        // The value alone would not reveal a default type sent next to the caller's, so the fields
        // are counted too.
        EXPECT_EQ(CountFields(request, "content-type"), c.sentType ? 1 : 0);
    }
}

TEST_F(HTTPRequestSenderTest, AcceptEncodingIsLeftToLibcurlAndTheBodyArrivesDecoded) {
    const std::string body(50'000, 'z');
    server_.ServeGzip("/gz", body);
    // The caller's own Accept-Encoding must not go out beside the one libcurl writes, hence the
    // count of 1 below.
    headers_.Add("Accept-Encoding", "gzip");
    Exchange("GET", server_.Url("/gz"));
    EXPECT_EQ(response_.body.bytes, body);
    RecordedRequest request = OnlyRequest();
    EXPECT_EQ(CountFields(request, "accept-encoding"), 1);
    EXPECT_EQ(FindField(request.headers, "Accept-Encoding"), "gzip");
}

// The redirect's own head carries a Location field; finding none in GetHeaders proves that the
// first head was dropped and not merged with the second.
TEST_F(HTTPRequestSenderTest, RedirectLeavesOnlyTheLastResponsesHead) {
    server_.ServeRedirect("/old", server_.Url("/new"));
    server_.ServeBytes("/new", "moved here", ResponseOptions{.extraHeaders = {{"X-Final", "yes"}}});
    HTTPRequestSender sender(options_);
    sender.StartRequest("GET", server_.Url("/old"));
    ReceiveAllData(sender.StartBody(0), "");
    EXPECT_EQ(sender.GetStatusCode(), 200u);
    HTTPHeaderMap headers(sender.GetHeaders());
    EXPECT_EQ(headers.GetEntries().count("location"), 0u);
    // The field was served as "X-Final" and is looked up in lower case. Comparing the whole vector
    // also checks that the value occurs once.
    EXPECT_EQ(headers.GetEntries().at("x-final"), std::vector<std::string>{"yes"});
}

TEST_F(HTTPRequestSenderTest, ThrottlingHeadersReachTheServerInOrder) {
    server_.ServeBytes("/t", "x");
    headers_.Add("X-Caller", "first");
    options_.throttle = ThrottleSettings{.bytesPerSecond = 51200,
                                         .throttleGroup = "group one",
                                         .dynamic = true,
                                         .dynamicMaxBytesPerSecond = 1000000,
                                         .dynamicMinBytesPerSecond = 10000,
                                         .dynamicPercentage = 50};
    Exchange("GET", server_.Url("/t"));
    // Keeps the fields starting with x- in either case, in order of arrival. Comparing the
    // complete list catches a missing, extra or misplaced header, and shows that the caller's
    // header goes first and that dynamic = true is sent as 1.
    std::vector<std::string> sent;
    for (const auto& field : OnlyRequest().headers)
        if (field.name.starts_with("x-") || field.name.starts_with("X-"))
            sent.push_back(field.name + ": " + field.value);
    EXPECT_EQ(sent, (std::vector<std::string>{
                        "X-Caller: first", "x-cvn-download-bytespersecond: 51200",
                        "x-cvn-download-throttlegroup: group one", "x-cvn-dynamic-enabled: 1",
                        "x-cvn-dynamic-maxbytespersecond: 1000000",
                        "x-cvn-dynamic-minbytespersecond: 10000", "x-cvn-dynamic-percentage: 50"}));
}

// The limit that applies when none is set: a stall that ends before it was ended by the
// shorter limit the test set.
const Clock::duration kDefaultInactivityLimit =
    std::chrono::microseconds(HTTPRequestOptions{}.inactivityLimitMicroseconds);

TEST_F(HTTPRequestSenderTest, StallEndsWithTheInactivityError) {
    server_.ServeStall("/stall", 100'000, 1000);
    options_.inactivityLimitMicroseconds = 2'000'000;
    // If the default were two seconds or less, the upper bound at the end could not tell which
    // limit had ended the stall.
    ASSERT_LT(std::chrono::seconds(2), kDefaultInactivityLimit);
    Clock::time_point start = Clock::now();
    try {
        Exchange("GET", server_.Url("/stall"));
        FAIL() << "no exception";
    } catch (const curl::Error& error) {
        EXPECT_EQ(error.GetMessageText(), "HTTP Error 28: Timeout was reached");
        EXPECT_EQ(error.GetEasyCode(), 28);
    }
    const Clock::duration waited = Clock::now() - start;
    // The lower bound catches a sender that gives up before the limit of 2,000,000 microseconds,
    // the upper bound one that ignores it and waits for the default.
    EXPECT_GE(waited, std::chrono::seconds(2));
    EXPECT_LT(waited, kDefaultInactivityLimit);
}

TEST_F(HTTPRequestSenderTest, CancelWhileWaitingForTheHeadRaisesStopRequestPromptly) {
    server_.ServeStall("/stall", 100'000, 0);
    ManualResetEvent cancel;
    EventInterruptor interruptor(&cancel);
    options_.interruptor = &interruptor;
    // Without an inactivity limit the stall ends only through the cancel, which is sent
    // once the request has reached the server and the sender waits for bytes to come.
    options_.inactivityLimitMicroseconds = 0;
    Clock::time_point cancelledAt;
    std::thread canceller([&] {
        // EXPECT and not ASSERT: the lambda must go on to set the event even if no request came,
        // because without an inactivity limit the exchange on the main thread might otherwise
        // never end.
        EXPECT_TRUE(server_.WaitForRequests(
            [](const std::vector<RecordedRequest>& requests) { return !requests.empty(); },
            std::chrono::seconds(60)));
        // Taken before Set, so the measured time covers the whole way from the signal to the
        // exception.
        cancelledAt = Clock::now();
        cancel.Set();
    });
    EXPECT_THROW(Exchange("GET", server_.Url("/stall")), StopRequest);
    // Read before the join, so that the canceller's own ending is not counted as the sender's
    // delay.
    const Clock::time_point ended = Clock::now();
    // The join also orders the threads: cancelledAt is written by the canceller without a lock and
    // may be read here only once that thread has ended.
    canceller.join();
    // A hundred times the tenth of a second promised: only a sender that looks at the
    // cancel far too seldom fails this, not a loaded machine.
    EXPECT_LT(ended - cancelledAt, std::chrono::seconds(10));
}

TEST_F(HTTPRequestSenderTest, ConnectionClosedEarlyIsATransferError) {
    server_.ServeCloseEarly("/short", 10'000, 100);
    try {
        Exchange("GET", server_.Url("/short"));
        FAIL() << "no exception";
    } catch (const curl::Error& error) {
        EXPECT_EQ(error.GetEasyCode(), CURLE_PARTIAL_FILE);
        // Just the fixed prefix is compared, with 18 being the value of CURLE_PARTIAL_FILE; the
        // text after the colon is left open.
        EXPECT_TRUE(error.GetMessageText().starts_with(
            "HTTP Error 18: An unknown error occurred while transferring data from the server: "));
    }
}

// The bytes that the back channel's records report: one 0x00, then per received chunk
// its length and elapsed time, 4 bytes each, big-endian. Nothing for a malformed stream.
std::optional<std::uint64_t> RecordedBytes(std::string_view sent) {
    // Two chunks make 1 + 2 * 8 = 17 bytes. A lone 0x00 is well formed and reports 0 bytes, while
    // a record cut off in the middle gives nothing.
    if (sent.empty() || sent[0] != '\0' || (sent.size() - 1) % 8 != 0) return std::nullopt;
    std::uint64_t total = 0;
    for (std::size_t at = 1; at < sent.size(); at += 8) {
        std::uint32_t length = 0;
        // The cast keeps bytes from 0x80 up from being sign-extended into the length. The bytes 00
        // 00 01 00 give 256; the four time bytes after them are skipped by the step of 8.
        for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(sent[at + i]);
        if (length == 0) return std::nullopt;
        total += length;
    }
    return total;
}

TEST_F(HTTPRequestSenderTest, BackChannelReportsEveryChunkOnlyWhenAsked) {
    struct Case {
        std::string_view name;
        bool serverAsks;
        bool dynamic;
        bool expectRecords;
    };
    const Case cases[] = {
        {"asked, dynamic", true, true, true},
        {"not asked", false, true, false},
        {"asked, not dynamic", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t size = 200'000;
        // Gives "/bcaskd", "/bcnotd" and "/bcasks". The paths must differ, because sentOn picks a
        // case's request by its path from all that the server has recorded.
        std::string path = "/bc" + std::string(c.name.substr(0, 3)) + (c.dynamic ? "d" : "s");
        ResponseOptions options{.afterHead = testing_support::ClientBytesAfterHead::Record};
        if (c.serverAsks) options.extraHeaders.push_back({"x-cvn-sendbackchannel", "1"});
        server_.ServeGenerated(path, size, options);
        options_.throttle.dynamic = c.dynamic;
        // A fresh recorder, so the size checked below counts the bytes of this exchange alone.
        response_ = ResponseRecorder();
        Exchange("GET", server_.Url(path));
        EXPECT_EQ(response_.body.bytes.size(), size);
        // The server records what arrives until the sender closes the connection.
        auto sentOn = [&path](const std::vector<RecordedRequest>& requests) {
            for (const RecordedRequest& r : requests)
                if (r.target == path) return r.sentAfterHead;
            return std::string();
        };
        if (c.expectRecords) {
            EXPECT_TRUE(server_.WaitForRequests(
                [&](const std::vector<RecordedRequest>& requests) {
                    // While no record or half a record has arrived, RecordedBytes returns nullopt,
                    // which never equals a number, so the wait goes on. It ends when the lengths
                    // add up to 200,000, however the body was split into chunks.
                    return RecordedBytes(sentOn(requests)) == size;
                },
                std::chrono::seconds(5)));
        } else {
            EXPECT_EQ(sentOn(server_.Requests()), "");
        }
    }
}

}  // namespace
