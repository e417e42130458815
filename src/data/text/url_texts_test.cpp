#include "data/text/url_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

TEST(URLTextsTest, CopyRefusesNonAscii) {
    EXPECT_EQ(CopyURLText("http://h/a"), "http://h/a");
    EXPECT_THROW(CopyURLText("http://h/caf\xc3\xa9"), URLNonAscii);
}

TEST(URLTextsTest, EqualityAndOrdering) {
    EXPECT_TRUE(URLsEqual("", ""));
    EXPECT_TRUE(URLsEqual("::not a url::", "::not a url::"));
    EXPECT_TRUE(URLsEqual("http://h/%41", "http://h/A"));
    EXPECT_FALSE(URLsEqual("http://h/a", "https://h/a"));
    EXPECT_FALSE(URLLess("http://h/%41", "http://h/A"));
    EXPECT_FALSE(URLLess("http://h/A", "http://h/%41"));
    EXPECT_TRUE(URLLess("a", "ab"));
    EXPECT_TRUE(URLLess("", "a"));
    EXPECT_FALSE(URLLess("a", ""));
    EXPECT_TRUE(URLLess("a", "\xc3\xa9"));
}

// A URL placed between two equal spellings of another must not let them become two keys.
TEST(URLTextsTest, AMapKeyedByTheOrderHoldsOneKeyPerURL) {
    struct Order {
        bool operator()(const std::string& a, const std::string& b) const { return URLLess(a, b); }
    };
    std::map<std::string, int, Order> versions;
    versions.emplace("http://a/0", 1);
    versions.emplace("http://a/%41", 2);
    versions.emplace("http://a/A", 3);

    EXPECT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions.at("http://a/A"), 2);
    EXPECT_EQ(versions.at("http://a/%41"), 2);
    EXPECT_EQ(versions.at("http://a/0"), 1);
}

TEST(URLTextsTest, ResolvingSegmentsAndSchemes) {
    EXPECT_EQ(ResolveURLReference("../g", "http://a/b/c/d"), "http://a/b/g");
    EXPECT_EQ(URLPathFromSegment("a b/c"), "a%20b%2fc");
    EXPECT_EQ(URLPathFromSegment("x%20y"), "x%20y");
    EXPECT_EQ(ApplyHTTPSScheme("http://h:81/p?q#f", SchemeRewrite::ToHTTPS), "https://h:81/p?q#f");
    EXPECT_EQ(ApplyHTTPSScheme("::not a url::", SchemeRewrite::None), "::not a url::");
}

TEST(URLTextsTest, CIDURLs) {
    EXPECT_TRUE(IsCIDURL(URLInfo("CID:part1")));
    EXPECT_FALSE(IsCIDURL(URLInfo("cidx:part1")));
    EXPECT_FALSE(IsCIDURL(URLInfo("part1")));
    std::vector<char> bytes;
    DecodeURLAfterScheme(URLInfo("cid:a%2Fb#x"), bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a/b");
    try {
        DecodeURLAfterScheme(URLInfo("part1"), bytes);
        FAIL();
    } catch (const NoSchemeError& error) {
        EXPECT_EQ(error.GetMessageText(), "URLInfo: Attempt to use missing Scheme.");
    }
}
