#include "foundation/url/url_comparison.h"

#include <gtest/gtest.h>

#include <compare>
#include <string>
#include <utility>
#include <vector>

TEST(URLComparisonTest, EscapesCountAsTheBytesTheyEncode) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"s://h/%41", "s://h/A", true},
        {"s://h/a%2Fb", "s://h/a/b", false},
        {"s://h/a;x", "s://h/a;X", false},
        {"s://h/a;x", "s://h/a;x", true},
        {"s://h/%61;x", "s://h/a;x", true},
        {"s://h/a;%78", "s://h/a;x", false},
        {"S://h/", "s://h/", false},
        {"s://h/", "s://H/", false},
        {"s://%68/", "s://h/", true},
        {"s://h/a", "s://h/a/", false},
        {"s://h/a", "s://h/a?", false},
        {"s://h/a?%41", "s://h/a?A", true},
        {"s://h/a#%41", "s://h/a#A", true},
        {"s://h/a#A", "s://h/a", false},
        {"s:a%41", "s:aA", true},
        {"s:a", "s:/a", false},
        {"/a", "a", false},
        {"a", "s:a", false},
        {"s://h", "s://h/", false},
        {"s://h/%4", "s://h/%4", true},
        {"s://h/%4g", "s://h/%4G", false},
        {"s://h/%zz", "s://h/%zz", true},
        {"s://h/x%41", "s://h/xa", false},
        {"", "", true},
        // Outside the path an escaped separator is the byte it encodes.
        {"s://h/?%2f", "s://h/?/", true},
        {"s://h/?%2F", "s://h/?%2f", true},
        {"s://h/?%41", "s://h/?%61", false},
        {"s://h/?%41", "s://h/?A%", false},
        // A byte of 128 or more is no URL character: its escape stands for it everywhere.
        {"s://h/a;j=%e9", "s://h/a;j=\xe9", true},
        {"s://h/a;j=%E9", "s://h/a;j=%e9", true},
        {"s://h/a;%c3%a9", "s://h/a;\xc3\xa9", true},
        {"s://h/a;j=%e9", "s://h/a;j=\xe8", false},
        {"s%e9://h/", "s\xe9://h/", true},
        {"s%e9://h/", "s%E9://h/", true},
        {"s%e9://h/", "s\xe8://h/", false},
        {"s%e9:a", "s\xe9:a", true},
        {"s%41://h/", "sA://h/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(URLInfosEqual(URLInfo(c.a), URLInfo(c.b)), c.equal);
        EXPECT_EQ(URLInfosEqual(URLInfo(c.b), URLInfo(c.a)), c.equal);
    }
}

// Groups of URLs that are equal within and differ across: escapes decoded in every part
// but the scheme and the parameters, and an escaped separator kept apart from the
// separator. The order must be strict weak with exactly these groups as its ties, or a
// map keyed by it holds one URL twice.
TEST(URLComparisonTest, TheOrderTiesExactlyTheEqualURLs) {
    const std::vector<std::vector<std::string>> groups = {
        {"http://a/A", "http://a/%41", "http://a/%41"},
        {"http://a/0"},
        {"http://a/%2F", "http://a/%2f"},
        {"http://a//"},
        {"http://a/;A"},
        {"http://a/;%41"},
        {"http://a/;\xe9", "http://a/;%e9", "http://a/;%E9"},
        {"http://a/;%e8"},
        {"h\xe9://a/", "h%e9://a/"},
        {"h%41://a/"},
        {"http://a/%3BA"},
        {"http://a/a/b", "http://a/%61/b"},
        {"http://a/a%2Fb"},
        {"http://a", "http://%61"},
        {"http://a?", "http://a?"},
        {"http://a?/", "http://a?%2F"},
        {"http://a#x", "http://a#%78"},
        {"http:/a"},
        {"http:a", "http:%61", "http:a#x", "http:a#y"},
        {"http%3A//a/"},
        {"a;b:c"},
        {"a;b/c"},
        {"a", "%61"},
        {"/a"},
        {""},
        {"%"},
        {"%4", "%254"},
    };
    std::vector<std::pair<std::string, std::size_t>> urls;
    for (std::size_t group = 0; group < groups.size(); ++group)
        for (const std::string& url : groups[group]) urls.emplace_back(url, group);
    for (const auto& [a, groupA] : urls) {
        for (const auto& [b, groupB] : urls) {
            SCOPED_TRACE(a + " vs " + b);
            const std::weak_ordering ab = CompareURLInfos(URLInfo(a), URLInfo(b));
            EXPECT_EQ(ab == 0, groupA == groupB);
            EXPECT_EQ(ab, 0 <=> CompareURLInfos(URLInfo(b), URLInfo(a)));
            for (const auto& [c, groupC] : urls) {
                const std::weak_ordering bc = CompareURLInfos(URLInfo(b), URLInfo(c));
                if (ab > 0 || bc > 0) continue;
                const std::weak_ordering ac = CompareURLInfos(URLInfo(a), URLInfo(c));
                EXPECT_EQ(ac, ab == 0 && bc == 0 ? std::weak_ordering::equivalent
                                                 : std::weak_ordering::less)
                    << c;
            }
        }
    }
}

// Without escapes the order is byte order, so that maps list plain URLs as before: every
// text of up to four bytes of the separators that a scheme, an authority, a path and a
// query share, and a letter that is no hexadecimal digit.
TEST(URLComparisonTest, URLsWithoutEscapesKeepByteOrder) {
    const std::string alphabet = "g/:;?";
    std::vector<std::string> texts = {""};
    for (std::size_t from = 0; texts[from].size() < 4; ++from) {
        for (char byte : alphabet) texts.push_back(texts[from] + byte);
    }
    const std::vector<URLInfo> urls(texts.begin(), texts.end());
    for (std::size_t a = 0; a < texts.size(); ++a) {
        for (std::size_t b = 0; b < texts.size(); ++b) {
            if (CompareURLInfos(urls[a], urls[b]) != texts[a] <=> texts[b])
                FAIL() << texts[a] << " vs " << texts[b];
        }
    }
}

// An opaque URL's fragment is left out of the order, so there byte order stops at its "#";
// a hierarchical URL's fragment keeps its place in byte order.
TEST(URLComparisonTest, AnOpaqueURLsFragmentIsLeftOutOfTheOrder) {
    struct Case {
        const char* a;
        const char* b;
        std::weak_ordering order;
    };
    const Case cases[] = {
        {"mailto:a#", "mailto:a!", std::weak_ordering::less},
        {"mailto:a#z", "mailto:a", std::weak_ordering::equivalent},
        {"mailto:a#z", "mailto:a#b", std::weak_ordering::equivalent},
        {"http://h/a#", "http://h/a!", std::weak_ordering::greater},
        {"http://h/a#z", "http://h/a#b", std::weak_ordering::greater},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(CompareURLInfos(URLInfo(c.a), URLInfo(c.b)), c.order);
    }
}
