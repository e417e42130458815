/*
 * Runs LastURLPathSegment over a table of addresses, with and without a port, an escape, a query
 * or a path.
 */
#include "foundation/url/url_last_path_segment.h"

#include <gtest/gtest.h>

namespace {

TEST(LastURLPathSegmentTest, NamesTheSiteOfAGatherAddress) {
    struct Case {
        const char* url;
        const char* segment;
    };
    // "%20" stays undecoded, and "?x=1" is gone because the query is not part of the path.
    const Case cases[] = {
        {"http://h/cgi-bin/gather/actionsite", "actionsite"},
        {"https://h:8443/gather/Custom%20Site", "Custom%20Site"},
        {"http://h/gather/patches?x=1", "patches"},
        {"http://h", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(LastURLPathSegment(row.url), row.segment);
    }
}

}  // namespace
