/*
 * Pins the exact text of the subscription relevance and scripts, so a changed space, quote or
 * escape fails the test.
 */
#include "propagation/subscription/subscription_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(SubscriptionTextsTest, NeededRelevanceNamesTheSiteTwiceAndTheCopies) {
    // The percent sign in %7 becomes %25, giving %257, and the quotes around A become %22, while
    // the URL's other punctuation stays as it is.
    EXPECT_EQ(SubscriptionNeededRelevance("http://content.example:52311/cgi-bin/gather?a=1&b=%7",
                                          "Patches \"A\".emdm")
                  .view(),
              "( ( not exists site \"http://content.example:52311/cgi-bin/gather?a=1&b=%257\" ) "
              "OR (exists true whose ( if true then ( size of file \"Patches %22A%22.emdm\" of "
              "client folder of current site != size of file \"Masthead\" of folder "
              "\"__Local\" of client folder of site "
              "\"http://content.example:52311/cgi-bin/gather?a=1&b=%257\" ) else false ) ) )");
}

TEST(SubscriptionTextsTest, SubscribeScriptIsTwoLinesEachEndedByALineFeed) {
    // File name and site get their quotes from QuoteRelevanceString, the digest from the template;
    // the braces in the result come from {_obrace} and {_cbrace}.
    EXPECT_EQ(SubscribeScript(SiteMastheadFileName("Patches"), "http://server:52311/actionsite",
                              "0123456789abcdef0123456789abcdef01234567"),
              "continue if {sha1 of file \"Patches.emdm\" of client folder of site "
              "\"http://server:52311/actionsite\" = "
              "\"0123456789abcdef0123456789abcdef01234567\"}\n"
              "subscribe \"Patches.emdm\"\n");
}

TEST(SubscriptionTextsTest, UnsubscribeTextsTestTheSite) {
    // An apostrophe is escaped too, as %27.
    EXPECT_EQ(SiteSubscribedRelevance("http://a/b'c").view(), "exists site \"http://a/b%27c\"");
    EXPECT_EQ(kUnsubscribeScript, "unsubscribe\n");
}

}  // namespace
