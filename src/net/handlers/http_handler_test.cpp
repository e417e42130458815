/*
 * Tests the handler base and its adapters without a network. RecordingRequest captures the fields
 * a handler writes, while RecordingHttpHandler logs the calls a response causes. DeliverResponse
 * plays the transport: status, headers, body, Finish. Responses are repeated with several chunk
 * sizes, because the result must not depend on how the bytes are split.
 */
#include "net/handlers/http_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/handlers/http_handler_adapters.h"
#include "net/handlers/recording_http_handler.h"
#include "net/http/http_exchange.h"
#include "testing/chunked_feed.h"

namespace {

// Records the request fields a handler writes, as "name=value".
class RecordingRequest : public HTTPRequestReceiver {
public:
    DataReceiver& StartHeader(std::string_view name) override {
        name_ = name;
        // Emptied for each field, as the same string collects every value; otherwise a second
        // field would begin with the text of the first.
        value_.clear();
        return valueReceiver_;
    }
    void EndHeader() override { fields.push_back(name_ + "=" + value_); }

    std::vector<std::string> fields;

private:
    std::string name_;
    // Declared before valueReceiver_, since members are initialised in declaration order and the
    // receiver is built on this string.
    std::string value_;
    StringReceiver valueReceiver_{value_};
};

// With an empty user agent no field may be written at all, which is why that row expects an empty
// list and not "User-Agent=".
TEST(HttpHandlerTest, AddsUserAgentOnlyWhenItHasText) {
    struct Case {
        const char* name;
        const char* userAgent;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"empty user agent", "", {}},
        {"user agent", "Ferrio/1.0", {"User-Agent=Ferrio/1.0"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        RecordingHttpHandler handler("http://example.test/a", row.userAgent);
        RecordingRequest request;
        HttpHandlerHeaderAdapter adapter(request);
        handler.AddRequestHeaders(adapter);
        EXPECT_EQ(request.fields, row.fields);
    }
}

TEST(HttpHandlerTest, ResetClearsTheExchangeButKeepsTheBackChannelState) {
    RecordingHttpHandler handler("http://example.test/a", "");
    // The values set here all differ from those after a reset (206 against 0, 42 against 0,
    // Requested against Off), so each expectation below can tell cleared from kept.
    handler.SetStatusCode(206);
    handler.SetContentLength(42);
    handler.HeadersDone();
    handler.SetState(BackChannelState::Requested);

    handler.Reset("http://example.test/b", "agent");

    AutoUString<UTF8> url;
    EXPECT_EQ(handler.GetURL(url).view(), "http://example.test/b");
    EXPECT_EQ(handler.StatusCode(), 0u);
    EXPECT_EQ(handler.ContentLength(), 0u);
    EXPECT_FALSE(handler.IsContentLengthKnown());
    EXPECT_FALSE(handler.AreHeadersDone());
    EXPECT_EQ(handler.GetState(), BackChannelState::Requested);
}

struct Field {
    std::string name;
    std::string value;
};

// Pushes one response into the adapter, each header value and the body in chunks.
void DeliverResponse(HTTPResponseReceiver& receiver, std::int32_t code, std::string_view reason,
                     const std::vector<Field>& fields, std::string_view body,
                     std::size_t chunkSize) {
    receiver.ReceiveStatus(code, reason);
    for (const Field& field : fields) {
        // The whole value is fed before EndHeader, because the adapter reports the content length
        // there and needs the finished number.
        testing_support::FeedInChunks(receiver.StartHeader(field.name), field.value, chunkSize);
        receiver.EndHeader();
    }
    // The "start" and "finish" events come from the receiver returned here, fed by this call. The
    // adapter's own Finish, called next, does nothing.
    testing_support::FeedInChunks(receiver.StartBody(), body, chunkSize);
    receiver.Finish();
}

// Compares the rebuilt head byte for byte and the handler calls in order. Field names keep their
// case in the head although content-length is recognised in any case, and a value that cannot be
// used as a length still appears there unchanged while 0 is reported. The largest 64-bit number is
// 18446744073709551615, so the last row is just one too big.
TEST(HttpHandlerResponseReceiverTest, BuildsTheHeadAndReportsEachStep) {
    struct Case {
        const char* name;
        std::int32_t code;
        std::vector<Field> fields;
        std::string body;
        std::string head;
        std::string events;
    };
    const Case cases[] = {
        {"no header fields",
         204,
         {},
         "",
         "http/1.0 204 No Content\r\n\r\n",
         "status 204, head, done, start, finish"},
        {"content length in mixed case",
         200,
         {{"Content-Type", "text/plain"}, {"cOnTeNt-LeNgTh", "5"}},
         "hello",
         "http/1.0 200 OK\r\nContent-Type: text/plain\r\ncOnTeNt-LeNgTh: 5\r\n\r\n",
         "status 200, length 5, head, done, start, body 5, finish"},
        {"two content lengths, the later last",
         200,
         {{"Content-Length", "3"}, {"content-length", "12"}},
         "abc",
         "http/1.0 200 OK\r\nContent-Length: 3\r\ncontent-length: 12\r\n\r\n",
         "status 200, length 3, length 12, head, done, start, body 3, finish"},
        {"a length that is no number is 0",
         200,
         {{"Content-Length", "12x"}},
         "",
         "http/1.0 200 OK\r\nContent-Length: 12x\r\n\r\n",
         "status 200, length 0, head, done, start, finish"},
        {"a length beyond 64 bits is 0",
         200,
         {{"Content-Length", "18446744073709551616"}},
         "",
         "http/1.0 200 OK\r\nContent-Length: 18446744073709551616\r\n\r\n",
         "status 200, length 0, head, done, start, finish"},
    };
    for (const Case& row : cases) {
        // The same events are expected for each chunk size: the recorder logs the body once, at
        // its end, with the total size. "hello" gives "body 5" whether it came in one piece or
        // five.
        for (std::size_t chunkSize : testing_support::kChunkSizes) {
            SCOPED_TRACE(std::string(row.name) + ", chunk " + std::to_string(chunkSize));
            // Made anew for each run, as the recorder appends to its log and body and would
            // otherwise carry over the previous run.
            RecordingHttpHandler handler("http://example.test/", "");
            HttpHandlerResponseReceiver receiver(handler);
            const char* reason = row.code == 204 ? "No Content" : "OK";
            DeliverResponse(receiver, row.code, reason, row.fields, row.body, chunkSize);
            EXPECT_EQ(handler.head, row.head);
            EXPECT_EQ(handler.Events(), row.events);
            EXPECT_EQ(handler.body, row.body);
        }
    }
}

// The first response ends without a body, so its head is never handed over. The second status line
// must drop the collected text, or "X-A: 1" would show up in the final head.
TEST(HttpHandlerResponseReceiverTest, ASecondStatusLineStartsANewHead) {
    RecordingHttpHandler handler("http://example.test/", "");
    HttpHandlerResponseReceiver receiver(handler);
    receiver.ReceiveStatus(100, "Continue");
    testing_support::FeedInChunks(receiver.StartHeader("X-A"), "1", 1);
    receiver.EndHeader();
    DeliverResponse(receiver, 200, "OK", {{"X-B", "2"}}, "", 1);
    EXPECT_EQ(handler.head, "http/1.0 200 OK\r\nX-B: 2\r\n\r\n");
}

TEST(HttpHandlerAdaptersTest, HandlerExceptionsPassThrough) {
    RecordingHttpHandler handler("http://example.test/", "");
    // Set before the check, so the very first CheckInterrupt throws and the adapter has to let the
    // exception out.
    handler.RequestStop();
    HttpHandlerInterruptor interruptor(handler);
    EXPECT_THROW(interruptor.CheckInterrupt(), StopRequest);

    // A handler that refuses the head stops the body from being announced.
    struct RefusingHandler : RecordingHttpHandler {
        RefusingHandler() : RecordingHttpHandler("http://example.test/", "") {}
        void ReceiveHeaders(std::string_view) override { throw StopRequest(); }
    } refusing;
    HttpHandlerResponseReceiver receiver(refusing);
    receiver.ReceiveStatus(200, "OK");
    // The exception rises from ReceiveHeaders inside StartBody, before HeadersDone is reached, so
    // the flag checked next is still false.
    EXPECT_THROW(receiver.StartBody(), StopRequest);
    EXPECT_FALSE(refusing.AreHeadersDone());
}

// Header fields pass through to the request, but the body text goes to a receiver that ignores it.
// Start and Finish of the adapter do nothing either, so the one Range field is all the request
// records.
TEST(HttpHandlerAdaptersTest, HeaderAdapterDiscardsABody) {
    RecordingRequest request;
    HttpHandlerHeaderAdapter adapter(request);
    adapter.Start(0);
    WriteHeaderFieldAt(adapter, 0, "Range", "bytes=10-", 0);
    LineReceiver& body = adapter.StartBody(0);
    body.ReceiveText("ignored");
    adapter.Finish(0);
    EXPECT_EQ(request.fields, std::vector<std::string>{"Range=bytes=10-"});
}

}  // namespace
