/*
 * Checks the site line format from three sides: names and URLs that go through a write and a read,
 * the exact text written, and unmarked lines given straight to the reader. The round trip alone
 * would miss a mistake that FormatSiteListLine and SplitSiteListLine share, so the other two tests
 * pin each side against literal text.
 */
#include "history/sitelist/site_list_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(SiteListLineTest, EveryNameAndURLWrittenReadsBack) {
    const std::string names[] = {
        "CVN Support", "Patch::Tools", "::",          ":::",      "ends in a colon:",
        ":starts",     "one:colon",    "a:\\:b",      "a:\\\\:b", "drive C:\\",
        "back\\slash", "[::1]",        "caf\xc3\xa9",
    };
    // In "c=::" only the first ':' is marked, because a URL ends the line and nothing follows its
    // last ':'. After the unclosed '[' the "::" is written bare, and the reader accepts it since
    // it also treats the rest of the URL as bracketed.
    const std::string urls[] = {
        "http://content.test/cgi-bin/gather/site",
        "http://[::1]:52311/cgi-bin/gather/site",
        "http://[fe80::1%25eth0]:8080/a::b?c=::",
        "http://content.test/a::b/c:::d",
        "http://content.test/ends-in:",
        "http://content.test/a:\\:b",
        "http://content.test/[unclosed::",
    };
    for (const std::string& name : names) {
        for (const std::string& url : urls) {
            SCOPED_TRACE(name + " at " + url);
            const std::string line = FormatSiteListLine("N", name, url);
            EXPECT_EQ(SplitSiteListLine(line), (SiteListLine{"N", name, url})) << line;
        }
    }
}

// "::" between the name and the URL or inside the name never meets a separator; an IPv6
// literal is written as it is.
TEST(SiteListLineTest, NamesAreMarkedAndIPv6LiteralsKeepTheirBrackets) {
    struct Case {
        const char* name;
        const char* url;
        const char* line;
    };
    // In a:\:b the first ':' is followed by a backslash and then ':', so it gains one more
    // backslash, while the second ':' is followed by 'b' and stays bare.
    const Case cases[] = {
        {"CVN Support", "http://a.test/s", "G::CVN Support::http://a.test/s"},
        {"Patch::Tools", "http://a.test/s", "G::Patch:\\:Tools::http://a.test/s"},
        {"Tools:", "http://a.test/s", "G::Tools:\\::http://a.test/s"},
        {"a:\\:b", "http://a.test/s", "G::a:\\\\:b::http://a.test/s"},
        {"Site", "http://[::1]:52311/cgi-bin/gather/site",
         "G::Site::http://[::1]:52311/cgi-bin/gather/site"},
        {"Site", "http://a.test/a::b", "G::Site::http://a.test/a:\\:b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(FormatSiteListLine("G", c.name, c.url), c.line);
    }
}

TEST(SiteListLineTest, LinesOfTheEarlierFormReadAsBefore) {
    struct Case {
        const char* line;
        std::optional<SiteListLine> expected;
    };
    // The first "::" ends the flag, so in "N:::leading" the separator takes positions 1 and 2 and
    // the third ':' begins the name.
    const Case cases[] = {
        {"G::CVN Support::https://vendor.test/cgi-bin/cvgather/cvnsupport",
         SiteListLine{"G", "CVN Support", "https://vendor.test/cgi-bin/cvgather/cvnsupport"}},
        {" A :: blanks around \t::\thttp://a.test/ ",
         SiteListLine{"A", "blanks around", "http://a.test/"}},
        {"N::back\\slash: and:colons::http://a.test/x:y",
         SiteListLine{"N", "back\\slash: and:colons", "http://a.test/x:y"}},
        {"N::::http://a.test/", SiteListLine{"N", "", "http://a.test/"}},
        {"N:::leading::http://a.test/", SiteListLine{"N", ":leading", "http://a.test/"}},
        {"N::s::", SiteListLine{"N", "s", ""}},
        {"N::Site::http://a.test/::extra", std::nullopt},
        {"N::Site", std::nullopt},
        {"N", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitSiteListLine(c.line), c.expected);
    }
}

}  // namespace
