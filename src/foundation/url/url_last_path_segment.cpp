/*
 * Parses the URL, places a segment iterator on the last segment of its path and copies that
 * segment out, parameters included.
 */
#include "foundation/url/url_last_path_segment.h"

#include "foundation/url/url_info.h"
#include "foundation/url/url_path_segment_iterator.h"

std::string LastURLPathSegment(std::string_view url) {
    const URLInfo parsed(url);
    // GetPath throws NoPathError when there is no path, so this has to be asked first.
    if (!parsed.HasPath()) return {};
    URLPathSegmentIterator segments(parsed.GetPath());
    segments.StartAtLast();
    return segments.IsDone() ? std::string() : std::string(segments.Current().Text());
}
