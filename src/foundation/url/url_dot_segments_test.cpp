/*
 * Checks RemoveDotSegments against a table of whole paths, including empty, relative and rooted
 * ones.
 */
#include "foundation/url/url_dot_segments.h"

#include <gtest/gtest.h>

#include <utility>

TEST(URLDotSegmentsTest, RemovesDotSegments) {
    // "a/.." gives "/" because the "/" before ".." survives the removal of "a". Names such as ".b"
    // and "..c" are ordinary segments.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/c/./../../g", "/a/g"},
        {"mid/content=5/../6", "mid/6"},
        {"", ""},
        {"/", "/"},
        {"/.", "/"},
        {"/..", "/"},
        {".", ""},
        {"..", ""},
        {"../a", "a"},
        {"./a", "a"},
        {"/a/..", "/"},
        {"/a/b/..", "/a/"},
        {"a/..", "/"},
        {"/a//../b", "/b"},  // the empty segment goes with the one before it
        {"/a/.b/..c", "/a/.b/..c"},
    };
    for (const auto& [path, result] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(RemoveDotSegments(path), result);
    }
}
