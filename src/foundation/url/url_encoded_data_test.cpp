/*
 * Exercises URLEncodedData by composing text and comparing it with the expected URL, starting from
 * parsed URLs, from single setters and from whole authorities. Path building is checked both on
 * the builder's copy and after Commit. The last test checks the character sets themselves, byte by
 * byte, through AppendEscaped.
 */
#include "foundation/url/url_encoded_data.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/text/escape_codec.h"
#include "foundation/url/url_character_sets.h"

TEST(URLEncodedDataTest, ComposesTheTextOfAParsedURL) {
    struct Case {
        const char* url;
        const char* text;
    };
    // Most texts come back unchanged. The exceptions are the empty query, which loses its "?", and
    // dot segments under an authority, which are resolved.
    const Case cases[] = {
        {"s://u:p@h:8080/a/b?q=1#f", "s://u:p@h:8080/a/b?q=1#f"},
        {"s://h", "s://h"},
        {"s://h/", "s://h/"},
        {"s://h?", "s://h"},
        {"s://h#", "s://h#"},
        {"s://h/a/../b/./c", "s://h/b/c"},
        {"s://[::1]:80/x", "s://[::1]:80/x"},
        {"s:a?b#c", "s:a?b#c"},
        {"mailto:a@b", "mailto:a@b"},
        {"//h/p", "//h/p"},
        {"a/b?q", "a/b?q"},
        {"a:b/c", "a:b/c"},
        {"/a:b/c", "/a:b/c"},
        {"?q#f", "?q#f"},
        {"s:///C:/x", "s:///C:/x"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(URLEncodedData(URLInfo(c.url)).ToText(), c.text);
    }
    // Text after the port's colon counts as a port even when it is no number, so the constructor
    // throws where SetAuthority would drop it.
    EXPECT_THROW(URLEncodedData(URLInfo("s://h:x/")), InvalidPortNumber);
}

TEST(URLEncodedDataTest, ComposesFromParts) {
    URLEncodedData url;
    EXPECT_EQ(url.ToText(), "");
    url.SetScheme("s");
    url.SetHost("h");
    EXPECT_EQ(url.ToText(), "s://h");
    url.SetPath("");
    // A path that is set but empty differs from no path: under a host it is written as "/".
    EXPECT_EQ(url.ToText(), "s://h/");
    url.SetPath("x/y");
    EXPECT_EQ(url.ToText(), "s://h/x/y");
    url.SetUserInfo("u");
    url.SetPort(0);
    url.SetQuery("");
    url.SetFragment("");
    // Port 0 is written, since presence decides and not the value.
    EXPECT_EQ(url.ToText(), "s://u@h:0/x/y#");
    url.ClearPath();
    url.SetQuery("q");
    // Without a path no "/" is put between the port and the query.
    EXPECT_EQ(url.ToText(), "s://u@h:0?q#");
    url.SetOpaquePart("opaque");
    // Host, user info, port and query are still set here but give way to the opaque part.
    EXPECT_EQ(url.ToText(), "s:opaque#");

    URLEncodedData relative;
    relative.SetPath("a:b/c");
    // Unescaped, "a:b/c" would parse as scheme "a" followed by "b/c".
    EXPECT_EQ(relative.ToText(), "a%3ab/c");
    relative.SetPath("a:b");
    EXPECT_EQ(relative.ToText(), "a%3ab");
    relative.SetScheme("s");
    // With a scheme in front the ":" is no longer ambiguous, so the same path is written as it
    // stands.
    EXPECT_EQ(relative.ToText(), "s:a:b");

    URLEncodedData userWithoutHost;
    userWithoutHost.SetUserInfo("u");
    userWithoutHost.SetPath("/p");
    EXPECT_EQ(userWithoutHost.ToText(), "/p");
}

TEST(URLEncodedDataTest, HostsAndAuthorities) {
    struct Case {
        const char* authority;
        const char* text;
    };
    // 4294967296 is one more than 32 bits hold, so that port is dropped just like "abc". An empty
    // authority still sets an empty host, hence the bare "//".
    const Case cases[] = {
        {"u:p@h:80", "s://u:p@h:80"},
        {"h", "s://h"},
        {"h:", "s://h"},
        {"h:abc", "s://h"},
        {"h:4294967296", "s://h"},
        {"[::1]:8080", "s://[::1]:8080"},
        {"u@[::1]", "s://u@[::1]"},
        {"[::1]", "s://[::1]"},
        {"a@b@c", "s://a@b@c"},
        {"", "s://"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.authority);
        // The old user info and port are there so that any remnant of them would show in the text.
        URLEncodedData url(URLInfo("s://old@x:1"));
        url.SetAuthority(c.authority);
        EXPECT_EQ(url.ToText(), c.text);
    }
    URLEncodedData url;
    url.SetHost("::1");
    EXPECT_EQ(url.ToText(), "//[::1]");
    url.SetHost("[::2]");
    EXPECT_EQ(url.ToText(), "//[::2]");
    EXPECT_THROW(url.SetAuthority("\xc3\xa9@h"), URLEncodedDataNonAscii);
    // Only user info has to be ASCII; a host keeps its other bytes unescaped.
    url.SetAuthority("u@h\xc3\xa9");
    EXPECT_EQ(url.ToText(), "//u@h\xc3\xa9");
}

TEST(URLEncodedDataTest, AppendingPathSegments) {
    struct Case {
        const char* path;
        const char* segment;
        const char* result;
    };
    // "%41" stays because "%" is in the path-segment set, so a literal percent sign is not escaped
    // either. An empty segment still adds its "/".
    const Case cases[] = {
        {"/x", "a b", "/x/a%20b"},
        {"/x/", "c", "/x/c"},
        {"/x", "%41", "/x/%41"},
        {"", "seg", "seg"},
        {"", "a/b", "a%2fb"},
        {"/", "\xc3\xa9", "/%c3%a9"},
        {"/x", "a?b#c", "/x/a%3fb%23c"},
        {"/x", "", "/x/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " + " + c.segment);
        URLEncodedData url;
        url.SetPath(c.path);
        // Path() refers into a temporary builder, so it must be used within this expression.
        EXPECT_EQ(url.GetPath().AppendSegment(c.segment).Path(), c.result);
    }
    // Commit replaces the path alone, so the query "q" is still there afterwards.
    URLEncodedData url(URLInfo("s://h/base?q"));
    EXPECT_EQ(url.GetPath().AppendSegment("a b").AppendSegment("c").Commit().ToText(),
              "s://h/base/a%20b/c?q");
    url.ClearPath();
    EXPECT_EQ(url.GetPath().Path(), "");
    URLEncodedData https(URLInfo("http://h/p"));
    https.SetScheme("https");
    EXPECT_EQ(https.ToText(), "https://h/p");
}

TEST(URLCharacterSetsTest, EachSetEncodesEveryOtherByteInLowerCase) {
    struct Case {
        const char* name;
        const std::bitset<256>& set;
        std::size_t count;
        std::string_view extra;
    };
    // The counts are 62 letters and digits plus the extras: 18, then 17 without ":", then 4.
    const Case cases[] = {
        {"path segment", GetURLPathSegmentCharacterSet(), 80, "!$%&'()*+,-.:;=@_~"},
        {"relative first segment", GetURLRelativeFirstSegmentCharacterSet(), 79,
         "!$%&'()*+,-.;=@_~"},
        {"unreserved", GetURLUnreservedCharacterSet(), 66, "-._~"},
    };
    // Spelled out by ranges so that the expectation does not rest on the character classes under
    // test.
    auto alphanumeric = [](int c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.set.count(), c.count);
        for (int byte = 0; byte < 256; ++byte) {
            bool kept = alphanumeric(byte) ||
                        (byte < 128 && c.extra.find(static_cast<char>(byte)) != std::string::npos);
            std::string encoded;
            AppendEscaped(encoded, std::string(1, static_cast<char>(byte)), c.set,
                          EscapeCharacter::Percent);
            std::string expected(1, static_cast<char>(byte));
            if (!kept) {
                // The high four bits give the first digit and the low four the second: "/" is
                // 0x2F, so "%2f".
                expected = std::string("%") + "0123456789abcdef"[byte >> 4] +
                           "0123456789abcdef"[byte & 15];
            }
            ASSERT_EQ(encoded, expected) << "byte " << byte;
        }
    }
    const std::bitset<256>& printable = GetPrintableASCIIExceptPercentSet();
    // 0x20 to 0x7E are 95 bytes, less "%".
    EXPECT_EQ(printable.count(), 94u);
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(printable.test(static_cast<std::size_t>(byte)),
                  byte >= 0x20 && byte <= 0x7E && byte != '%')
            << "byte " << byte;
    }
}
