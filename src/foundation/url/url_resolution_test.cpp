/*
 * Resolves pairs of reference and base given as text and compares the resulting URL text. The
 * first test varies the base as well, to reach each branch of the resolution; the second holds one
 * base fixed and runs the RFC's example references against it.
 */
#include "foundation/url/url_resolution.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The result is a string of its own, so it outlives the two temporary URLInfo objects and the
// texts they view.
std::string Resolve(std::string_view reference, std::string_view base) {
    return ResolveURLReference(URLInfo(reference), URLInfo(base));
}

}  // namespace

TEST(URLResolutionTest, ResolvesReferencesAgainstABase) {
    struct Case {
        const char* reference;
        const char* base;
        const char* target;
    };
    // Bases with little to inherit matter most here: "a" has no slash, so "x" replaces it whole,
    // while "a/b" keeps "a/". The last row shows that a reference with a scheme takes nothing from
    // the base, yet still has its own dot segments removed.
    const Case cases[] = {
        {"../d", "s://h/b/c/x", "s://h/b/d"},
        {"", "s://h/b?q", "s://h/b?q"},
        {"?y", "s://h/b?q", "s://h/b?y"},
        {"//g/p", "t://h/b", "t://g/p"},
        {"t:x", "s://h/b", "t:x"},
        {"x", "s://h", "s://h/x"},
        {"x", "a", "x"},
        {"x", "a/b", "a/x"},
        {"#f", "s://h/b#old", "s://h/b#f"},
        {"p", "s:", "s:p"},
        {"//u:p@g:81", "t://h/b", "t://u:p@g:81"},
        {"s://h/a/./b/../c", "t://x/y", "s://h/a/c"},
    };
    for (const Case& c : cases) {
        // Names both texts in a failure, since the same reference appears with several bases.
        SCOPED_TRACE(std::string(c.reference) + " against " + c.base);
        EXPECT_EQ(Resolve(c.reference, c.base), c.target);
    }
}

TEST(URLResolutionTest, TheExamplesOfRFC3986) {
    // The ";p" belongs to the last path segment and "q" is the query, so a relative path replaces
    // "d;p" and drops the query, while "#s" keeps both.
    const char* base = "http://a/b/c/d;p?q";
    // Surplus ".." steps stop at the root: "../../../g" merges to "/b/c/../../../g" and ends as
    // "/g". A segment is removed with its parameters, so "g;x=1/../y" loses "g;x=1". Dots after
    // "?" or "#" are left alone, and "http:g" stays as it is although the base has the same
    // scheme.
    const std::pair<const char*, const char*> cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
    };
    for (const auto& [reference, target] : cases) {
        SCOPED_TRACE(reference);
        EXPECT_EQ(Resolve(reference, base), target);
    }
}
