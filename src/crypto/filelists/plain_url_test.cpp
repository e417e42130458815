#include "crypto/filelists/plain_url.h"

#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <vector>

#include "data/codecs/url_codec.h"
#include "foundation/url/url_character_sets.h"

namespace {

TEST(PlainURLTest, TellsNormalPlainURLs) {
    const std::string block(16, 'a');
    struct Case {
        std::string url;
        bool plain;
    };
    const Case cases[] = {
        {"http://content.example/site/a.cab", true},
        {"HTTP://Content.Example:8080/x/y/", true},
        {"http://h", true},
        {"http://h/", true},
        {"http://h:80", true},
        {"http://h/a~b-c_d.e", true},
        {"http://h/" + block, true},
        {"http://h/" + block + block, true},
        {"http://" + block + "/" + block + "x", true},
        {"://h/a", false},
        {"h/a", false},
        {"h2://h/a", false},
        {"http://h/a%41", false},
        {"http://h/a b", false},
        {"http://h/a?q=1", false},
        {"http://h/a#f", false},
        {"http://user@h/a", false},
        {"http://h/a:b", false},
        {"http://h/a\x7f", false},
        {"http://h/" + block + "%", false},
        {"http://h/%" + block, false},
        {"http://h/" + block.substr(0, 15) + " " + block, false},
        {"http://h/" + block + " " + block.substr(0, 15), false},
        {"http://" + block + "/" + block + "\x80", false},
        {"http://" + block + "!/a", false},
        {"http://h:0/a", true},
        {"http://h:4294967295/a", true},
        {"http://h:/a", false},
        {"http://h:08/a", false},
        {"http://h:4294967296/a", false},
        {"http://h:port/a", false},
        {"http://h/a/../b", false},
        {"http://h/./b", false},
        {"http://h/a/..", false},
        {"http://h/a/.b/c../...", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(IsNormalPlainURL(c.url), c.plain);
    }
}

// Every byte value in a host and in a path: plain exactly where it is unreserved, or the
// one separator that part allows.
TEST(PlainURLTest, EveryByteValueIsPlainOnlyWhereItsPartAllowsIt) {
    const std::bitset<256>& unreserved = GetURLUnreservedCharacterSet();
    for (unsigned byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const char c = static_cast<char>(byte);
        const std::string inPath = "http://host.example/a" + std::string(1, c) + "b";
        const std::string inHost = "ftp://ho" + std::string(1, c) + "st:21/";
        EXPECT_EQ(IsNormalPlainURL(inPath), unreserved[byte] || c == '/');
        EXPECT_EQ(IsNormalPlainURL(inHost), unreserved[byte] || c == ':');
    }
}

// A byte that makes a URL not plain is found wherever it stands in a URL longer than
// the blocks the scan may take at once, first and last places included: a byte outside
// every part's set, a ':' in the path, a "." or ".." segment; a '.' elsewhere in the
// path is plain.
TEST(PlainURLTest, FindsWhatIsNotPlainAtEveryPlace) {
    const std::string authority = "http://";
    const std::string host = "content-1.example:8080";
    std::vector<std::string> segments;
    for (char letter = 'a'; letter <= 'f'; ++letter) segments.emplace_back(5, letter);
    const auto joined = [&](const std::vector<std::string>& parts) {
        std::string path;
        for (const std::string& part : parts) path += "/" + part;
        return authority + host + path;
    };
    const std::string plain = joined(segments);
    ASSERT_TRUE(IsNormalPlainURL(plain));
    const std::size_t pathStart = authority.size() + host.size();
    for (std::size_t at = authority.size(); at < plain.size(); ++at) {
        SCOPED_TRACE(at);
        for (const char byte : {' ', '%', '?', '#', '@', '\x80'}) {
            std::string url = plain;
            url[at] = byte;
            EXPECT_FALSE(IsNormalPlainURL(url)) << byte;
        }
        if (at < pathStart) continue;
        std::string colon = plain;
        colon[at] = ':';
        EXPECT_FALSE(IsNormalPlainURL(colon)) << "':' at " << at;
        if (at == pathStart) continue;
        std::string dot = plain;
        dot[at] = '.';
        EXPECT_TRUE(IsNormalPlainURL(dot)) << "'.' at " << at;
    }
    for (std::size_t segment = 0; segment < segments.size(); ++segment) {
        SCOPED_TRACE(segment);
        for (const char* dots : {".", ".."}) {
            std::vector<std::string> parts = segments;
            parts[segment] = dots;
            EXPECT_FALSE(IsNormalPlainURL(joined(parts))) << dots;
        }
        std::vector<std::string> parts = segments;
        parts[segment] = "...";
        EXPECT_TRUE(IsNormalPlainURL(joined(parts)));
    }
}

// Every URL of up to six bytes after "http://" from the bytes that ports, dot segments
// and empty segments are made of: an accepted one is its own normalization, so the
// entry maker may keep it as written.
TEST(PlainURLTest, EveryAcceptedURLIsItsOwnNormalization) {
    const std::string alphabet = "h0./:";
    std::vector<std::string> tails = {""};
    for (std::size_t from = 0; tails[from].size() < 6; ++from) {
        for (char byte : alphabet) tails.push_back(tails[from] + byte);
    }
    for (const std::string& tail : tails) {
        const std::string url = "http://" + tail;
        if (!IsNormalPlainURL(url)) continue;
        ASSERT_EQ(NormalizeURLPathEncoding(url), url);
    }
}

}  // namespace
