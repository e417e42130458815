/*
 * Checks the exact throttling headers, and their order, that a set of settings produces. A
 * recorder takes the place of the real sender and turns each header into one "name: value" line,
 * so a whole case is compared as a list of strings.
 */
#include "net/requester/perform_http_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/pipeline_doubles.h"

namespace {

class HeaderRecorder : public HTTPRequestReceiver {
public:
    DataReceiver& StartHeader(std::string_view name) override {
        // Copies the name, because the view need not stay valid until EndHeader.
        name_ = name;
        // One value buffer serves all headers; without clearing it, each value would begin with
        // the ones before it.
        value_.bytes.clear();
        return value_;
    }
    void EndHeader() override { sent.push_back(name_ + ": " + value_.bytes); }
    std::vector<std::string> sent;

private:
    std::string name_;
    testing_support::RecordingReceiver value_;
};

TEST(ThrottlingHeadersTest, SettingsGiveHeadersInProtocolOrder) {
    struct Case {
        std::string_view name;
        std::vector<std::string> headers;
        ThrottleSettings throttle;
    };
    // Rate 0 drops the group "g" as well, while -5 is sent with its group. The expected lists are
    // ordered, so a header out of place fails the case too.
    const Case cases[] = {
        {"no rate, group ignored", {}, {.bytesPerSecond = 0, .throttleGroup = "g"}},
        {"rate only", {"x-cvn-download-bytespersecond: 51200"}, {.bytesPerSecond = 51200}},
        {"negative rate with group",
         {"x-cvn-download-bytespersecond: -5", "x-cvn-download-throttlegroup: grp"},
         {.bytesPerSecond = -5, .throttleGroup = "grp"}},
        {"dynamic after the rate",
         {"x-cvn-download-bytespersecond: 7", "x-cvn-dynamic-enabled: 1",
          "x-cvn-dynamic-maxbytespersecond: 1000000", "x-cvn-dynamic-minbytespersecond: 10000",
          "x-cvn-dynamic-percentage: 50"},
         {.bytesPerSecond = 7,
          .dynamic = true,
          .dynamicMaxBytesPerSecond = 1000000,
          .dynamicMinBytesPerSecond = 10000,
          .dynamicPercentage = 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderRecorder recorder;
        SendThrottlingHeaders(recorder, c.throttle);
        EXPECT_EQ(recorder.sent, c.headers);
    }
}

}  // namespace
