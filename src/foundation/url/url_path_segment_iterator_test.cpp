/*
 * Checks the iterator through two helpers that turn its segments into strings: Walk goes forward
 * from the first segment, Last jumps to the final one. The equality test moves two iterators over
 * one path by hand.
 */
#include "foundation/url/url_path_segment_iterator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The segments from the first, as "name|parameters".
std::vector<std::string> Walk(std::string_view path) {
    std::vector<std::string> segments;
    URLPathSegmentIterator it(path);
    // StartAtFirst may already leave the iterator done, so IsDone is tested before the first
    // Current.
    for (it.StartAtFirst(); !it.IsDone(); it.Next()) {
        segments.push_back(std::string(it.Current().Name()) + "|" +
                           std::string(it.Current().Parameters()));
    }
    return segments;
}

std::string Last(std::string_view path) {
    URLPathSegmentIterator it(path);
    it.StartAtLast();
    return it.IsDone() ? "done" : std::string(it.Current().Text());
}

}  // namespace

TEST(URLPathSegmentIteratorTest, WalksSegmentsWithTheirParameters) {
    using Segments = std::vector<std::string>;
    EXPECT_EQ(Walk("/a/b;x/c?y"), (Segments{"a|", "b|;x", "c|?y"}));
    EXPECT_EQ(Walk("a/b"), (Segments{"a|", "b|"}));
    EXPECT_EQ(Walk("/a/"), (Segments{"a|", "|"}));
    // One leading slash is skipped and no more, so the second one ends an empty first segment.
    EXPECT_EQ(Walk("//a"), (Segments{"|", "a|"}));
    // The first ";" or "?" ends the name, and later ones stay inside the parameters.
    EXPECT_EQ(Walk("/a;p?q;r"), (Segments{"a|;p?q;r"}));
    EXPECT_EQ(Walk("/"), Segments{});
    EXPECT_EQ(Walk(""), Segments{});
}

TEST(URLPathSegmentIteratorTest, StartsAtTheLastSegment) {
    EXPECT_EQ(Last("/site/name"), "name");
    EXPECT_EQ(Last("name"), "name");
    EXPECT_EQ(Last("/a/"), "");
    // A result of "done" tells a path without segments from "/a/", whose last segment exists but
    // is empty.
    EXPECT_EQ(Last("/"), "done");
    EXPECT_EQ(Last(""), "done");
}

TEST(URLPathSegmentIteratorTest, Equality) {
    // Equality compares addresses, so both iterators must view this same string; equal text stored
    // elsewhere would not match.
    std::string path = "/a/b";
    URLPathSegmentIterator first(path);
    URLPathSegmentIterator last(path);
    first.StartAtFirst();
    last.StartAtLast();
    EXPECT_FALSE(first == last);
    first.Next();
    // Both now stand on "b", one by stepping and the other by starting there.
    EXPECT_TRUE(first == last);
    first.Next();
    EXPECT_TRUE(first.IsDone());
    // One is done and the other still on "b", so they differ until the last one steps past the end
    // too.
    EXPECT_FALSE(first == last);
    last.Next();
    EXPECT_TRUE(first == last);
}
