/*
 * Checks the proxy-list and bypass-list interpreters against literal texts with the expected
 * result written beside each. The table tests walk their rows in one loop and name the current row
 * through SCOPED_TRACE, so a failure tells which row broke, and the EXPECT macros let the
 * remaining rows run. A further rule is covered by adding a row.
 */
#include "net/proxy/proxy_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/url/url_info.h"

namespace {

TEST(SplitProxyList, EverySeparatorEndsAPieceAndEmptyPiecesStay) {
    // Only the empty text yields no pieces at all; a separator at the end still yields an empty
    // last piece, as the third check shows.
    EXPECT_EQ(SplitProxyList(""), std::vector<std::string>{});
    EXPECT_EQ(SplitProxyList("a:1"), std::vector<std::string>{"a:1"});
    // Five separators give six pieces: the second blank leaves an empty one after "a:1", and the
    // final ";" leaves one after "d".
    EXPECT_EQ(SplitProxyList("a:1  b:2;c\td;"),
              (std::vector<std::string>{"a:1", "", "b:2", "c", "d", ""}));
}

// An empty proxy means that no entry of the list may be chosen.
struct SelectCase {
    const char* name;
    const char* scheme;
    const char* list;
    const char* proxy;
};

TEST(SelectProxyFromList, ChoosesTheFirstEntryForTheScheme) {
    const SelectCase cases[] = {
        {"plain entry for http", "http", "proxy:8080", "proxy:8080"},
        {"plain entry for https", "https", "proxy:8080", "proxy:8080"},
        {"plain entry for ftp", "ftp", "proxy:8080", "proxy:8080"},
        {"http entry", "http", "http=h1:80;https=h2:443", "h1:80"},
        {"https entry", "https", "http=h1:80;https=h2:443", "h2:443"},
        {"no ftp entry", "ftp", "http=h1:80;https=h2:443", ""},
        {"scheme prefix ignores case", "HTTPS", "http=h1:80;https=h2:443", "h2:443"},
        {"proxy scheme must equal the scheme", "https", "https=http://h:3128", ""},
        {"proxy scheme equal to the scheme", "http", "http=http://h:3128", "h:3128"},
        {"proxy scheme alone", "http", "http://h:3128", "h:3128"},
        {"empty scheme takes only plain entries", "", "http=h1:80;plain:1", "plain:1"},
        {"two blanks leave an empty piece", "https", "http=h1:80  https=h2:443", "h2:443"},
        {"credentials stay", "https", "https=user:pw@h:3128", "user:pw@h:3128"},
        {"empty list", "http", "", ""},
    };
    for (const SelectCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SelectProxyFromList(row.scheme, row.list), row.proxy);
    }
}

// The url is a complete one, while the patterns in list are compared with its host alone.
struct BypassCase {
    const char* name;
    const char* url;
    const char* list;
    bool bypassed;
};

TEST(IsProxyBypassed, FollowsTheEntriesOfTheList) {
    const char* const kDomainAndLoopback = "*.example.com;<-loopback>";
    const BypassCase cases[] = {
        {"no list", "http://a.b/", "", false},
        {"local: dotless host", "http://intranet/x", "<local>", true},
        {"local: dotted host", "http://a.b/x", "<local>", false},
        {"local ignores case", "http://intranet/", "<LOCAL>", true},
        {"loopback: LOCALHOST", "http://LOCALHOST/", kDomainAndLoopback, true},
        {"loopback: 127.0.0.1", "http://127.0.0.1:8080/", kDomainAndLoopback, true},
        {"loopback: [::1]", "http://[::1]/", kDomainAndLoopback, true},
        {"domain in capitals", "http://WWW.EXAMPLE.COM/", kDomainAndLoopback, true},
        {"other host", "http://example.org/", kDomainAndLoopback, false},
        {"the domain itself", "http://example.com/", kDomainAndLoopback, false},
        {"https://* bypasses https", "https://a.b/", "https://*", true},
        {"https://* keeps http", "http://a.b/", "https://*", false},
        {"port stays part of the pattern", "http://a.b:80/", "a.b:80", false},
        {"exact host", "http://a.b/", "x.y;a.b", true},
        {"empty piece matches nothing", "http://a.b/", "x.y  z", false},
    };
    for (const BypassCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsProxyBypassed(row.url, row.list), row.bypassed);
    }
}

TEST(IsProxyBypassed, AURLWithoutHostReachingTheTestThrows) {
    // "<local>" needs a host to look for a dot in, and "mailto:x" has none. The cast discards the
    // nodiscard result.
    EXPECT_THROW(static_cast<void>(IsProxyBypassed("mailto:x", "<local>")), NoHostError);
}

TEST(MatchWildcard, MatchesWholeTextsWithStarsIgnoringCase) {
    struct Case {
        const char* host;
        const char* pattern;
        bool matches;
    };
    // For "abcbc" against "a*bc" the star has to take the first "bc", so stopping at the earliest
    // fit would be wrong. The last row has many ways to place its stars and no "b" to end on, so
    // all of them must fail.
    const Case cases[] = {
        {"a.example.com", "*.example.com", true},
        {"A.Example.COM", "*.example.com", true},
        {"example.com", "*.example.com", false},
        {"a.example.com.evil", "*.example.com", false},
        {"anything", "*", true},
        {"", "*", true},
        {"", "", true},
        {"a", "", false},
        {"abc", "a*c", true},
        {"ac", "a*c", true},
        {"abcbc", "a*bc", true},
        {"abcb", "a*bc", false},
        {"10.1.2.3", "10.*", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaa", "*a*a*a*a*b", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.host) + " ~ " + row.pattern);
        EXPECT_EQ(MatchWildcard(row.host, row.pattern), row.matches);
    }
}

TEST(DefaultPortForScheme, LooksUpTheSchemeInAnyCase) {
    struct Case {
        const char* scheme;
        std::uint32_t port;
    };
    // "httpx" gives 0 because the whole scheme is compared, not its beginning.
    const Case cases[] = {{"ftp", 21},   {"FTPS", 990}, {"http", 80}, {"Https", 443},
                          {"gopher", 0}, {"", 0},       {"httpx", 0}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.scheme);
        EXPECT_EQ(DefaultPortForScheme(row.scheme), row.port);
    }
}

}  // namespace
