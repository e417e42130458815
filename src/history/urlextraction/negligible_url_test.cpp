/*
 * Checks the verdict over a table of URLs, then the exact debug trace, which has a host line only
 * for a URL with an authority.
 */
#include "history/urlextraction/negligible_url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/log_capture.h"

namespace {

TEST(NegligibleUrlTest, LoopbackHostsAndTemplatesAreNegligible) {
    struct Case {
        std::string url;
        bool negligible;
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1/a.exe", true},
        {"https://user@127.0.0.1:8443/a.exe", true},
        {"http://LOCALHOST/a.exe", true},
        {"http://localHost:80", true},
        {"TEMPLATE://h/a.exe", true},
        {"http://h/a.Template", true},
        {"template", true},
        {"http://127.0.0.2/a.exe", false},
        {"http://localhost.example/a.exe", false},
        {"http://h/localhost/a.exe", false},
        {"http://h/template.exe", false},
        {"http://h/a.exe", false},
        {"", false},
        {"localhost", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(IsNegligibleUrl(row.url), row.negligible);
    }
}

TEST(NegligibleUrlTest, TracesTheUrlAndItsHost) {
    testing_support::LogCapture log({"debug"});
    // The port 81 is missing from the traced host, and "relative/a" leaves one line, not two.
    EXPECT_FALSE(IsNegligibleUrl("http://h.example:81/a"));
    EXPECT_FALSE(IsNegligibleUrl("relative/a"));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "debug: Negligible check URL=http://h.example:81/a",
                               "debug: host=h.example", "debug: Negligible check URL=relative/a"}));
}

}  // namespace
