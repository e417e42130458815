#pragma once
// Walks the "/"-separated segments of a URL path (one leading "/" is skipped; a path that
// ends with "/" yields a final empty segment). A segment's name ends at its first ";" or
// "?", where its parameters begin. Views into the caller's path text, which must outlive
// the iterator.

#include <string_view>

struct URLPathSegment {
    const char* nameBegin = nullptr;
    const char* nameEnd = nullptr;
    const char* parametersBegin = nullptr;  // equal to nameEnd
    const char* segmentEnd = nullptr;

    std::string_view Name() const { return View(nameBegin, nameEnd); }
    std::string_view Parameters() const { return View(parametersBegin, segmentEnd); }
    std::string_view Text() const { return View(nameBegin, segmentEnd); }

private:
    static std::string_view View(const char* begin, const char* end) {
        return std::string_view(begin, static_cast<std::size_t>(end - begin));
    }
};

class URLPathSegmentIterator {
public:
    explicit URLPathSegmentIterator(std::string_view path)
        : begin_(path.data()), end_(path.data() + path.size()) {}

    void StartAtFirst();
    void StartAtLast();
    void Next();
    bool IsDone() const { return done_; }
    const URLPathSegment& Current() const { return current_; }

    // Equal when both are done, or neither is and their segments begin at the same byte.
    bool operator==(const URLPathSegmentIterator& other) const {
        if (done_ || other.done_) return done_ && other.done_;
        return current_.nameBegin == other.current_.nameBegin;
    }

private:
    const char* SkipLeadingSlash() const;
    void SetSegment(const char* begin, const char* end);

    const char* begin_;
    const char* end_;
    URLPathSegment current_;
    bool done_ = true;
};
