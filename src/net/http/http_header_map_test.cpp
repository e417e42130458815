/*
 * Checks how a header map merges, orders and parses its fields by replaying it through
 * SendHeaderMap into a recorder. The recorder joins each name, value and end into one "name=value"
 * line, so a test can compare the whole order of sending with one vector.
 */
#include "net/http/http_header_map.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "net/http/http_pumps.h"
#include "testing/pipeline_doubles.h"

namespace {

// Records the headers a sender is given as "name=value" lines.
class HeaderRecorder : public HTTPRequestReceiver {
public:
    DataReceiver& StartHeader(std::string_view name) override {
        name_ = name;
        // The same receiver takes the value of the next header too, so without this the values
        // would run together.
        value_.bytes.clear();
        return value_;
    }
    void EndHeader() override { sent.push_back(name_ + "=" + value_.bytes); }

    std::vector<std::string> sent;

private:
    std::string name_;
    testing_support::RecordingReceiver value_;
};

std::vector<std::string> SendAll(const HTTPHeaderMap& map) {
    HeaderRecorder recorder;
    SendHeaderMap(recorder, map);
    return recorder.sent;
}

TEST(HTTPHeaderMapTest, NamesMeetIgnoringCaseAndKeepTheFirstSpelling) {
    HTTPHeaderMap map;
    map.Add("Accept", "a");
    map.Add("X-Zeta", "z");
    map.Add("accept", "b");
    map.Add("content-type", "text/plain");
    ASSERT_EQ(map.GetEntries().size(), 3u);
    EXPECT_EQ(map.GetEntries().begin()->first, "Accept");
    EXPECT_EQ(SendAll(map), (std::vector<std::string>{"Accept=a", "Accept=b",
                                                      "content-type=text/plain", "X-Zeta=z"}));
}

TEST(HTTPHeaderMapTest, EmptyMapSendsNothing) { EXPECT_TRUE(SendAll(HTTPHeaderMap()).empty()); }

TEST(HTTPHeaderMapTest, HeaderBlockIsParsedWithContinuationLines) {
    // The line that begins with a tab continues the first X-A, its line break and tab becoming one
    // space. The parsed names come out in lower case.
    HTTPHeaderMap map("X-A: one\r\n\ttwo\r\nServer: test\r\nX-A: three\r\n\r\n");
    EXPECT_EQ(SendAll(map), (std::vector<std::string>{"server=test", "x-a=one two", "x-a=three"}));
}

}  // namespace
