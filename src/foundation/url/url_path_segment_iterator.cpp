/*
 * Moves over a path by keeping the current segment's bounds as pointers into it. A start method
 * must run before Current means anything, since the iterator is created done.
 */
#include "foundation/url/url_path_segment_iterator.h"

#include <algorithm>

const char* URLPathSegmentIterator::SkipLeadingSlash() const {
    return (begin_ != end_ && *begin_ == '/') ? begin_ + 1 : begin_;
}

void URLPathSegmentIterator::SetSegment(const char* begin, const char* end) {
    const char* nameEnd = std::find_if(begin, end, [](char c) { return c == ';' || c == '?'; });
    current_ = URLPathSegment{begin, nameEnd, nameEnd, end};
    done_ = false;
}

void URLPathSegmentIterator::StartAtFirst() {
    const char* start = SkipLeadingSlash();
    // Both "" and "/" end up here with nothing left, so they have no segments, not one empty
    // segment.
    done_ = start == end_;
    if (!done_) SetSegment(start, std::find(start, end_, '/'));
}

void URLPathSegmentIterator::StartAtLast() {
    const char* start = SkipLeadingSlash();
    done_ = start == end_;
    if (done_) return;
    // end_ serves as "no slash found", since a real slash lies before it. For "/a/" the slash at
    // index 2 is found, and the segment starts at 3, empty.
    const char* lastSlash = end_;
    for (const char* p = end_; p != start; --p) {
        if (p[-1] == '/') {
            lastSlash = p - 1;
            break;
        }
    }
    SetSegment(lastSlash == end_ ? start : lastSlash + 1, end_);
}

void URLPathSegmentIterator::Next() {
    if (done_) return;
    if (current_.segmentEnd == end_) {
        done_ = true;
        return;
    }
    // segmentEnd is on a slash here, so start is at most end_. If it equals end_, the path ended
    // with "/" and one empty segment follows before the iterator is done.
    const char* start = current_.segmentEnd + 1;
    SetSegment(start, std::find(start, end_, '/'));
}
