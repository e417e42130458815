/*
 * Tests the URL text operations, mainly the agreement between escaping, equality and ordering.
 * Ill-formed bytes are escaped, and the result must equal the original URL both for URLsEqual and
 * as a map key under URLLess. One table gives exact escaped texts, while a grid of templates and
 * stray bytes checks the same rule across the parts of a URL. The remaining cases cover copying,
 * resolving, scheme rewriting and "cid" URLs.
 */
#include "data/text/url_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/base/utf_transcoding.h"

TEST(URLTextsTest, CopyRefusesNonAscii) {
    EXPECT_EQ(CopyURLText("http://h/a"), "http://h/a");
    EXPECT_THROW(CopyURLText("http://h/caf\xc3\xa9"), URLNonAscii);
}

TEST(URLTextsTest, EqualityAndOrdering) {
    EXPECT_TRUE(URLsEqual("", ""));
    EXPECT_TRUE(URLsEqual("::not a url::", "::not a url::"));
    EXPECT_TRUE(URLsEqual("http://h/%41", "http://h/A"));
    EXPECT_FALSE(URLsEqual("http://h/a", "https://h/a"));
    // False in both directions means neither comes first, which is how an ordered map recognises
    // equal keys.
    EXPECT_FALSE(URLLess("http://h/%41", "http://h/A"));
    EXPECT_FALSE(URLLess("http://h/A", "http://h/%41"));
    EXPECT_TRUE(URLLess("a", "ab"));
    EXPECT_TRUE(URLLess("", "a"));
    EXPECT_FALSE(URLLess("a", ""));
    // Holds only if bytes compare as unsigned: 0xC3 as a signed char would be negative and sort
    // before "a".
    EXPECT_TRUE(URLLess("a", "\xc3\xa9"));
}

// A URL placed between two equal spellings of another must not let them become two keys.
TEST(URLTextsTest, AMapKeyedByTheOrderHoldsOneKeyPerURL) {
    struct Order {
        bool operator()(const std::string& a, const std::string& b) const { return URLLess(a, b); }
    };
    std::map<std::string, int, Order> versions;
    // By plain bytes this URL falls between the other two, since "%" is 0x25, "0" is 0x30 and "A"
    // is 0x41. Mixing byte order with escape-aware equality would break the map here.
    versions.emplace("http://a/0", 1);
    versions.emplace("http://a/%41", 2);
    versions.emplace("http://a/A", 3);

    EXPECT_EQ(versions.size(), 2u);
    // The third emplace finds the key already present and changes nothing, so both spellings give
    // 2, not 3.
    EXPECT_EQ(versions.at("http://a/A"), 2);
    EXPECT_EQ(versions.at("http://a/%41"), 2);
    EXPECT_EQ(versions.at("http://a/0"), 1);
}

// A URL taken byte for byte must become UTF-8 text that still names what the bytes named.
TEST(URLTextsTest, IllFormedBytesAreEscapedAndTheURLStaysEqual) {
    // In the second row 0xE2 0x82 starts a three-byte character that "y" does not continue, so
    // both bytes are escaped and "y" stays. 0xC0 0xAF is an overlong "/", which is ill-formed and
    // must not be taken for a path separator.
    const struct {
        const char* name;
        std::string url;
        std::string escaped;
    } cases[] = {
        {"windows-1252 in the path", "http://s.test/caf\xe9", "http://s.test/caf%e9"},
        {"cut inside a character, then ASCII", "http://s.test/x\xe2\x82y",
         "http://s.test/x%e2%82y"},
        {"a character cut at the end", "http://s.test/a\xc3", "http://s.test/a%c3"},
        {"a lone continuation byte beside a sound character", "http://s.test/\x80\xc3\xa9",
         "http://s.test/%80\xc3\xa9"},
        {"an overlong form", "http://s.test/\xc0\xaf", "http://s.test/%c0%af"},
        {"in the query", "http://s.test/p?q=\xff", "http://s.test/p?q=%ff"},
        {"in the host", "http://s\xe9.test/", "http://s%e9.test/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EscapeIllFormedURLBytes(c.url), c.escaped);
        EXPECT_TRUE(URLsEqual(c.escaped, c.url));
    }
    // Escapes already in the text stay as they are, including "%zz", which is not a valid one:
    // only ill-formed UTF-8 is rewritten, never the percent sign.
    for (const char* sound : {"", "http://s.test/caf\xc3\xa9?x=%e9", "http://[::1]:80/a%zz",
                              "http://s.test/\xf0\x9f\x98\x80"}) {
        SCOPED_TRACE(sound);
        EXPECT_EQ(EscapeIllFormedURLBytes(sound), sound) << "well-formed text is unchanged";
    }
}

// Whatever part of a URL a stray byte stands in, the escaped text names the same URL, and
// a site or file keyed by the bytes is found under the text a list holds.
TEST(URLTextsTest, EveryURLEqualsItsEscapedFormWhereverItsStrayBytesStand) {
    // "|" marks where the stray bytes go; the last rows put a stray byte beside a "%".
    const std::string templates[] = {
        "h|ttps://s.test/",
        "http://u|@s.test/",
        "http://s|.test/",
        "http://s.test:8|0/",
        "http://[::1|]/",
        "http://s.test/d|l",
        "http://s.test/dl;j=|",
        "http://s.test/a;|/b;|",
        "http://s.test/a?q=|",
        "http://s.test/a?q;|",
        "http://s.test/a#f|",
        "mailto:a|b",
        "s|:/a;|",
        "/rel|tive;|?|#|",
        "h|t://u|@s|:1|/p|;q|?r|#f|",
        "|",
        "http://s.test/%|",
        "http://s.test/;%|",
        "http://s.test/;%4|1",
        "h%|://s/",
        "http://s.test/|41",
    };
    // Lone lead bytes, a lone continuation byte, a cut three-byte character, a byte that UTF-8
    // never uses, an overlong form and a repeated byte.
    const std::string strays[] = {"\xe9", "\x80",     "\xc3",    "\xe2\x82",
                                  "\xff", "\xc0\xaf", "\xe9\xe9"};
    for (const std::string& pattern : templates) {
        for (const std::string& stray : strays) {
            std::string url;
            std::string other;  // the same URL with another stray byte
            // Fills each "|" in the template, so "/a;|/b;|" gets the stray bytes in both places.
            for (char c : pattern) {
                url += c == '|' ? stray : std::string(1, c);
                other += c == '|' ? std::string("\xe8") : std::string(1, c);
            }
            // The stray is escaped for the trace so that the message itself is well-formed text.
            SCOPED_TRACE(pattern + " with " + EscapeIllFormedURLBytes(stray));
            const std::string escaped = EscapeIllFormedURLBytes(url);
            // The well-formed prefix must reach the end, so no ill-formed byte is left.
            EXPECT_EQ(WellFormedUTF8Length(escaped), escaped.size());
            EXPECT_TRUE(URLsEqual(escaped, url));
            EXPECT_TRUE(URLsEqual(url, escaped));
            EXPECT_FALSE(URLLess(escaped, url));
            EXPECT_FALSE(URLLess(url, escaped));
            // None of the strays contains 0xE8, so the two URLs differ in their bytes; escaping
            // must not make different URLs equal.
            EXPECT_FALSE(URLsEqual(escaped, other));
        }
    }
}

TEST(URLTextsTest, ResolvingSegmentsAndSchemes) {
    // The base loses its last segment "d", then ".." removes "c", leaving "/b/" for "g".
    EXPECT_EQ(ResolveURLReference("../g", "http://a/b/c/d"), "http://a/b/g");
    // The slash is escaped because the text is one segment; left bare it would split into two.
    EXPECT_EQ(URLPathFromSegment("a b/c"), "a%20b%2fc");
    // An existing escape is kept and does not become "%2520".
    EXPECT_EQ(URLPathFromSegment("x%20y"), "x%20y");
    EXPECT_EQ(ApplyHTTPSScheme("http://h:81/p?q#f", SchemeRewrite::ToHTTPS), "https://h:81/p?q#f");
    EXPECT_EQ(ApplyHTTPSScheme("::not a url::", SchemeRewrite::None), "::not a url::");
}

TEST(URLTextsTest, CIDURLs) {
    EXPECT_TRUE(IsCIDURL(URLInfo("CID:part1")));
    EXPECT_FALSE(IsCIDURL(URLInfo("cidx:part1")));
    EXPECT_FALSE(IsCIDURL(URLInfo("part1")));
    std::vector<char> bytes;
    // "%2F" decodes to a slash, and the fragment "#x" is left out.
    DecodeURLAfterScheme(URLInfo("cid:a%2Fb#x"), bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a/b");
    // Caught by hand because the message text is checked as well as the type; FAIL covers the case
    // where nothing is thrown.
    try {
        DecodeURLAfterScheme(URLInfo("part1"), bytes);
        FAIL();
    } catch (const NoSchemeError& error) {
        EXPECT_EQ(error.GetMessageText(), "URLInfo: Attempt to use missing Scheme.");
    }
}
