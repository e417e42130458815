#pragma once
// Test support: a temporary C stream for code that writes to a FILE* (a tool logger's
// console streams), whose whole text the test reads back. Closed when the object ends.
// One thread.

#include <cstdio>
#include <string>

namespace testing_support {

class CapturedStream {
public:
    CapturedStream() = default;
    ~CapturedStream() { std::fclose(stream_); }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    std::FILE* Get() const { return stream_; }

    // Everything written so far; writing goes on at the end.
    std::string Text() const {
        std::fflush(stream_);
        std::rewind(stream_);
        std::string text;
        for (int c = std::fgetc(stream_); c != EOF; c = std::fgetc(stream_)) {
            text.push_back(static_cast<char>(c));
        }
        std::fseek(stream_, 0, SEEK_END);
        return text;
    }

private:
    std::FILE* stream_ = std::tmpfile();
};

}  // namespace testing_support
