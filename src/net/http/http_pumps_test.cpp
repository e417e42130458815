/*
 * Runs ReceiveHTTPResponse from a canned reader into a recorder and into the receiver that accepts
 * only a 200. CannedResponse hands out its body in chunks of a chosen size. ResponseRecorder
 * writes status, headers and finish into one string, so their order is checked by one comparison,
 * and it keeps the body bytes apart.
 */
#include "net/http/http_pumps.h"

#include <gtest/gtest.h>

#include <string>

#include "net/http/http_status_line.h"
#include "net/http/unexpected_http_response.h"
#include "testing/pipeline_doubles.h"

namespace {

// A canned response whose body arrives a few bytes at a time.
class CannedResponse : public HTTPResponseReader {
public:
    CannedResponse(std::string statusLine, std::string headers, std::string body,
                   std::size_t chunkSize)
        : statusLine_(std::move(statusLine)),
          headers_(std::move(headers)),
          body_(std::move(body), chunkSize) {}

    std::uint32_t GetStatusCode() override { return ParseHTTPStatusCode(statusLine_); }
    // The view points into statusLine_ and so is valid only while this object lives.
    std::string_view GetReasonPhrase() override { return ParseHTTPReasonPhrase(statusLine_); }
    std::string_view GetHeaders() override { return headers_; }
    DataReader& GetBody() override { return body_; }

private:
    std::string statusLine_;
    std::string headers_;
    testing_support::ChunkedReader body_;
};

// Records every response event.
class ResponseRecorder : public HTTPResponseReceiver {
public:
    void ReceiveStatus(std::int32_t code, std::string_view reason) override {
        events += std::to_string(code) + " " + std::string(reason) + "|";
    }
    DataReceiver& StartHeader(std::string_view name) override {
        events += std::string(name) + ":";
        value_.bytes.clear();
        return value_;
    }
    void EndHeader() override { events += value_.bytes + "|"; }
    // Leaves no mark in events, so the order string does not show when the body began.
    DataReceiver& StartBody() override { return body; }
    void Finish() override { events += "finish"; }

    std::string events;
    testing_support::RecordingReceiver body;

private:
    testing_support::RecordingReceiver value_;
};

TEST(ReceiveHTTPResponseTest, DeliversStatusHeadersAndWholeBodyInOrder) {
    std::string body(10'000, 'b');
    // Different first and last bytes make a body that lost or shifted an end compare unequal.
    body[0] = 'a';
    body.back() = 'z';
    // From single bytes up to 20000, twice the whole body, so the result may not depend on how the
    // reads are split.
    for (std::size_t chunk : {1u, 7u, 4096u, 20'000u}) {
        SCOPED_TRACE(chunk);
        CannedResponse response("HTTP/1.1 200 OK\r\n", "Server: t\r\nX-N: 1\r\n\r\n", body, chunk);
        ResponseRecorder recorder;
        ReceiveHTTPResponse(response, recorder);
        EXPECT_EQ(recorder.events, "200 OK|server:t|x-n:1|finish");
        EXPECT_EQ(recorder.body.bytes, body);
    }
}

TEST(ReceiveHTTPResponseTest, NotFoundIntoA200ReceiverThrowsBeforeTheBody) {
    CannedResponse response("HTTP/1.1 404 Not Found\r\n", "\r\n", "missing", 7);
    testing_support::RecordingReceiver body;
    HTTP200ResponseReceiver receiver(body);
    try {
        ReceiveHTTPResponse(response, receiver);
        FAIL() << "no exception";
    } catch (const UnexpectedHTTPResponse& e) {
        EXPECT_EQ(e.GetStatusCode(), 404);
        EXPECT_EQ(e.GetReasonPhrase(), "Not Found");
        EXPECT_EQ(e.GetMessageText(), "Unexpected HTTP response: 404 Not Found");
    }
    // No event at all: the text "missing" of the 404 did not reach the caller's body receiver.
    EXPECT_EQ(body.events, "");
}

TEST(ReceiveHTTPResponseTest, NegativeCodeIsWrittenUnsigned) {
    // As 32 unsigned bits, -1 is 4294967295.
    UnexpectedHTTPResponse e(-1, "Odd");
    EXPECT_EQ(e.GetMessageText(), "Unexpected HTTP response: 4294967295 Odd");
}

}  // namespace
