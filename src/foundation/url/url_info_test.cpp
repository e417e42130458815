/*
 * Checks URLInfo by turning each parsed URL into one line of text and comparing it with a table of
 * expected lines. Describe asks the Has... questions first and calls a getter only when the part
 * is there, so a row also proves which parts are absent. The later tests cover what the table
 * cannot show: names without brackets, the error for each missing part, the ASCII check, and
 * copies that share one text.
 */
#include "foundation/url/url_info.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Every part that the URL has, in order; "port?" for a port that does not parse.
std::string Describe(const URLInfo& url) {
    std::string text;
    // The space goes in before every part but the first, so the result has no trailing blank to
    // allow for in the expected texts.
    auto add = [&](const char* name, std::string_view value) {
        if (!text.empty()) text += " ";
        text += name;
        text += "=";
        text += value;
    };
    if (url.HasScheme()) add("scheme", url.GetScheme());
    // The opaque text runs up to the "#", so it can repeat what later parts print: "s:a/b" gives
    // both opaque=a/b and path=a/b, while "s:" gives an empty opaque and no path.
    if (url.IsOpaque()) add("opaque", url.GetSchemeSpecificPart());
    if (url.HasAuthority()) add("authority", url.GetAuthority());
    if (url.HasUserInfo()) add("user", url.GetUserInfo());
    if (url.HasAuthority()) add("host", url.GetHost());
    if (url.HasPort()) {
        try {
            add("port", std::to_string(url.GetPort()));
        } catch (const InvalidPortNumber&) {
            add("port?", "");
        }
    }
    if (url.HasPath()) add("path", url.GetPath());
    if (url.HasQuery()) add("query", url.GetQuery());
    if (url.HasFragment()) add("fragment", url.GetFragment());
    return text;
}

}  // namespace

TEST(URLInfoTest, ScansTheParts) {
    struct Case {
        const char* url;
        const char* parts;
    };
    // Rows worth keeping when scanning changes: 4294967296 is one more than a 32-bit port can
    // hold, while 99999 is accepted; "h:8080/x" reads as scheme h, not as host and port; the last
    // "@" ends the user info, so "u@v@h:1" has user u@v; a colon inside brackets starts no port; a
    // "?" after the "#" belongs to the fragment.
    const Case cases[] = {
        {"s://u:p@h:8080/a/b?q=1#f",
         "scheme=s authority=u:p@h:8080 user=u:p host=h port=8080 path=/a/b query=q=1 "
         "fragment=f"},
        {"s://[::1]:80/", "scheme=s authority=[::1]:80 host=[::1] port=80 path=/"},
        {"s://[::1]/", "scheme=s authority=[::1] host=[::1] path=/"},
        {"s://h:/x", "scheme=s authority=h: host=h path=/x"},
        {"s://h:abc/x", "scheme=s authority=h:abc host=h port?= path=/x"},
        {"s://h:99999/", "scheme=s authority=h:99999 host=h port=99999 path=/"},
        {"s://h:4294967296/", "scheme=s authority=h:4294967296 host=h port?= path=/"},
        {"s:a?b", "scheme=s opaque=a?b path=a?b"},
        {"s:a/b", "scheme=s opaque=a/b path=a/b"},
        {"h:8080/x", "scheme=h opaque=8080/x path=8080/x"},
        {"?x", "query=x"},
        {"#a?b", "fragment=a?b"},
        {"s:///C:/x", "scheme=s authority= host= path=/C:/x"},
        {"//h/p", "authority=h host=h path=/p"},
        {"//h", "authority=h host=h"},
        {"s://h", "scheme=s authority=h host=h"},
        {"s://h?q", "scheme=s authority=h host=h query=q"},
        {"s://h#f", "scheme=s authority=h host=h fragment=f"},
        {"a/b/c", "path=a/b/c"},
        {"/a:b/c", "path=/a:b/c"},
        {"s:/a", "scheme=s path=/a"},
        {"s:", "scheme=s opaque="},
        {"", ""},
        {"s://u@v@h:1/", "scheme=s authority=u@v@h:1 user=u@v host=h port=1 path=/"},
        {"s://u:p@h/", "scheme=s authority=u:p@h user=u:p host=h path=/"},
        {"s://[a:b]x:7/", "scheme=s authority=[a:b]x:7 host=[a:b]x port=7 path=/"},
        {"s://h/p?q/r:s@t", "scheme=s authority=h host=h path=/p query=q/r:s@t"},
        {"s://h/p#f?g", "scheme=s authority=h host=h path=/p fragment=f?g"},
        {"mailto:a@b", "scheme=mailto opaque=a@b path=a@b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The URLInfo views a string literal, which outlives the call, and Describe returns a
        // string of its own.
        EXPECT_EQ(Describe(URLInfo(c.url)), c.parts);
    }
}

TEST(URLInfoTest, HostNamesLoseTheirBrackets) {
    EXPECT_EQ(URLInfo("s://[::1]:80/").GetHostName(), "::1");
    EXPECT_EQ(URLInfo("s://h/").GetHostName(), "h");
    // A lone "[" has no closing bracket to pair with, so it comes back unchanged.
    EXPECT_EQ(URLInfo("s://[/").GetHostName(), "[");
}

TEST(URLInfoTest, MissingPartsThrowTheirErrors) {
    URLInfo relative("a");
    URLInfo bare("s://h");
    // Runs one use and returns the error's text. A use that throws nothing yields "nothing
    // thrown", so the comparison fails with a readable message. Both returns build a std::string
    // because the lambda's return type is deduced and must agree.
    auto message = [](const std::function<void()>& use) {
        try {
            use();
        } catch (const InvalidURLInfoUse& e) {
            return std::string(e.GetMessageText());
        }
        return std::string("nothing thrown");
    };
    EXPECT_EQ(message([&] { relative.GetScheme(); }), "URLInfo: Attempt to use missing Scheme.");
    // With no scheme this throws instead of returning the whole text.
    EXPECT_EQ(message([&] { relative.GetTextAfterScheme(); }),
              "URLInfo: Attempt to use missing Scheme.");
    EXPECT_EQ(message([&] { relative.GetAuthority(); }),
              "URLInfo: Attempt to use missing Authority.");
    EXPECT_EQ(message([&] { bare.GetUserInfo(); }), "URLInfo: Attempt to use missing UserInfo.");
    EXPECT_EQ(message([&] { relative.GetHost(); }), "URLInfo: Attempt to use missing Host.");
    // A colon with nothing after it counts as no port at all, while "x" after the colon is a port
    // that is present but invalid. The two cases give different errors.
    EXPECT_EQ(message([&] { URLInfo("s://h:/").GetPort(); }),
              "URLInfo: Attempt to use missing Port.");
    EXPECT_EQ(message([&] { URLInfo("s://h:x/").GetPort(); }), "URLInfo: Invalid port number.");
    EXPECT_EQ(message([&] { bare.GetPath(); }), "URLInfo: Attempt to use missing Path.");
    // Nothing stands before the "?", so there is no path, just as for an authority with nothing
    // behind it.
    EXPECT_EQ(message([&] { URLInfo("?q").GetPath(); }), "URLInfo: Attempt to use missing Path.");
    EXPECT_EQ(message([&] { bare.GetQuery(); }), "URLInfo: Attempt to use missing Query.");
    EXPECT_EQ(message([&] { bare.GetFragment(); }), "URLInfo: Attempt to use missing Fragment.");
}

TEST(URLInfoTest, TheCheckingConstructionRefusesNonASCII) {
    EXPECT_THROW(URLInfo::FromASCII("s://h/\xc3\xa9"), URLInfoNonAscii);
    EXPECT_EQ(URLInfo::FromASCII("s://h/e").GetPath(), "/e");
    // The plain constructor takes the same two bytes that FromASCII refuses and returns them
    // undecoded.
    EXPECT_EQ(URLInfo("s://h/\xc3\xa9").GetPath(), "/\xc3\xa9");
    std::string text = "s://h/x";
    URLInfo original(text);
    URLInfo copy = original;
    EXPECT_EQ(copy.GetHost(), "h");
    // Comparing addresses, not characters, shows that a copied URLInfo still points into the first
    // text. Both objects depend on that string staying alive.
    EXPECT_EQ(copy.GetText().data(), text.data());
}
