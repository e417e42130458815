/*
 * Checks the texts that tell a user which sites could not be gathered, by comparing whole strings.
 * A single failure is built in two steps, DescribeCurrentSiteFailure turning the exception in
 * flight into a reason and MakeGatherFailureText joining it to the URL. Lists of such lines then
 * go to ReportGatherFailures, which throws when the list has entries, or to
 * GatherRequestWroteNoResponse, whose message is read here without a throw. The expected texts
 * spell out punctuation and the "\r\n" line ends, so a change of wording in the code has to be
 * repeated here.
 */
#include "tool/exchange/gather_failures.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

#include "net/curl/curl_error.h"

namespace {

// The road goes on with the next site: a site without memory says so, and a text of its
// own that ends in a period gets no second one.
TEST(GatherFailuresTest, ASiteFailureIsToldInWordsEndingInOnePeriod) {
    // The host in this URL, s.test, turns up again in the certificate case, where the expected
    // explanation names the host the tool asked for.
    const std::string url = "https://s.test/site";
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::string reason;
    };
    // The reasons are written without their closing period, which the comparison adds. The second
    // case throws a text that has its own period, so a doubled one would show there.
    const Case cases[] = {
        {"no memory", [] { throw std::bad_alloc(); },
         "Not enough memory: the site could not get the memory it needed, and the run went on "
         "with the other sites"},
        {"a text that ends in a period",
         [] { throw ExceptionPL(UTF8Message{"The site's file list is damaged."}); },
         "The site's file list is damaged"},
        {"a certificate for another host",
         [] {
             throw curl::Error(
                 60,
                 "SSL: no alternative certificate subject name matches target host name "
                 "'s.test'");
         },
         "HTTP Error 60: SSL peer certificate or SSH remote key was not OK: SSL: no alternative "
         "certificate subject name matches target host name 's.test'. The server's certificate "
         "is for another host name: it does not name s.test, the host the tool asked for"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        try {
            // Each case throws here so that the description is made inside the handler:
            // DescribeCurrentSiteFailure gets the URL but no exception object, and works from the
            // one being handled.
            c.fail();
        } catch (...) {
            text = MakeGatherFailureText(url, DescribeCurrentSiteFailure(url));
        }
        EXPECT_EQ(text, url + " - Reason: " + c.reason + ".\r\n");
    }
}

TEST(GatherFailuresTest, AnEmptyListIsNoFailure) { EXPECT_NO_THROW(ReportGatherFailures({})); }

TEST(GatherFailuresTest, TheMessageNamesTheFirstTenFailuresAndCountsTheRest) {
    const std::string kIntroduction =
        "The ferrio request file was exchanged for an ferrio response file, but it was not "
        "possible to gather one or more sites, including: \r\n\r\n";
    // Joins the expected lines for first to last, both included, so texts(1, 10) is ten lines.
    const auto texts = [](int first, int last) {
        std::string joined;
        for (int i = first; i <= last; ++i)
            joined += "http://s/" + std::to_string(i) + " - Reason: failed {" + std::to_string(i) +
                      "}.\r\n";
        return joined;
    };
    // The counts sit on both sides of the limit of ten: 10 failures give no closing line, 11 give
    // the singular "1 more site" and 12 the plural "2 more sites".
    const struct {
        int failures;
        std::string listed;
    } cases[] = {{1, texts(1, 1)},
                 {10, texts(1, 10)},
                 {11, texts(1, 10) + "... and 1 more site.\r\n"},
                 {12, texts(1, 10) + "... and 2 more sites.\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failures);
        GatherFailureList list;
        // The numbered reasons carry braces, as the placeholders of message templates do, and must
        // come out unchanged when the lines are put into the larger message.
        for (int i = 1; i <= c.failures; ++i)
            list.push_back(MakeGatherFailureText("http://s/" + std::to_string(i),
                                                 "failed {" + std::to_string(i) + "}"));
        try {
            ReportGatherFailures(list);
            // Reached when nothing was thrown. It records a failure without leaving the test, so
            // the remaining counts are still tried.
            ADD_FAILURE() << "no exception";
        } catch (const GatherRequestCompletedWithFailures& failure) {
            EXPECT_EQ(failure.GetMessageText(), kIntroduction + c.listed);
        }
    }
}

TEST(GatherFailuresTest, OnlyAResponseThatIsThereIsCalledAnEarlierOne) {
    const GatherFailureList failures = {MakeGatherFailureText("http://s/1", "failed")};
    // Both cases share the same failure and differ in the clause about an earlier run, which must
    // appear just when a response is present.
    const struct {
        EarlierResponse earlier;
        std::string message;
    } cases[] = {
        {EarlierResponse::Absent,
         "The ferrio request file was not exchanged: nothing was gathered, so no ferrio "
         "response file was written. It was not possible to gather one or more sites, "
         "including: \r\n\r\nhttp://s/1 - Reason: failed.\r\n"},
        {EarlierResponse::Present,
         "The ferrio request file was not exchanged: nothing was gathered, so no ferrio "
         "response file was written, and one already there is from an earlier run. It was not "
         "possible to gather one or more sites, including: \r\n\r\nhttp://s/1 - Reason: "
         "failed.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.earlier == EarlierResponse::Present ? "present" : "absent");
        EXPECT_EQ(GatherRequestWroteNoResponse(failures, c.earlier).GetMessageText(), c.message);
    }
}

TEST(GatherFailuresTest, AHugeURLIsQuotedCut) {
    const std::string url = "http://s/" + std::string(100000, 'u');
    EXPECT_EQ(MakeGatherFailureText(url, "failed"),
              "http://s/" + std::string(256 - 9, 'u') + "... (100009 bytes) - Reason: failed.\r\n");
}

// A reason that is a sentence of its own keeps its one closing period.
TEST(GatherFailuresTest, AReasonEndsWithOnePeriod) {
    // The first reason gains a period and the second keeps its own. An empty reason still gets
    // one, which leaves " - Reason: ." as the end of the line.
    const struct {
        const char* reason;
        const char* text;
    } cases[] = {
        {"failed", "http://s/1 - Reason: failed.\r\n"},
        {"give it in /etc/ferrio/machine.reg.",
         "http://s/1 - Reason: give it in /etc/ferrio/machine.reg.\r\n"},
        {"", "http://s/1 - Reason: .\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(MakeGatherFailureText("http://s/1", c.reason), c.text);
    }
}

}  // namespace
