#pragma once
// Test doubles for the line and message layers: receivers that record every event as
// text (adjacent text pieces merged, so that any chunking of the input records the
// same); chunked feeding comes from chunked_feed.h.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "data/mime/line_receiver.h"
#include "data/mime/message_receiver.h"
#include "foundation/pipeline/byte_pipeline.h"
#include "testing/chunked_feed.h"

namespace testing_support {

// Appends events to a shared log; text pieces in a row are merged into one "T(...)".
class EventLog {
public:
    void Event(const std::string& event) {
        CloseText();
        log_ += event;
    }
    // An event of several pieces, appended in turn: g++ 12's optimiser takes a literal +
    // std::to_string(...) for an overflow.
    void Event(std::initializer_list<std::string_view> pieces) {
        CloseText();
        for (std::string_view piece : pieces) log_ += piece;
    }
    void Text(std::string_view text) {
        if (text.empty()) return;
        if (!inText_) log_ += "T(";
        inText_ = true;
        log_.append(text);
    }
    std::string Take() {
        CloseText();
        return std::move(log_);
    }

private:
    void CloseText() {
        if (inText_) log_ += ")";
        inText_ = false;
    }
    std::string log_;
    bool inText_ = false;
};

class LineRecorder : public LineReceiver {
public:
    LineRecorder() : log_(&own_) {}
    explicit LineRecorder(EventLog& log) : log_(&log) {}
    using LineReceiver::ReceiveText;
    void Start(StreamOffset offset) override { log_->Event({"S", std::to_string(offset)}); }
    void ReceiveText(const char* begin, const char* end) override {
        log_->Text(std::string_view(begin, end - begin));
    }
    void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override {
        log_->Event({"B", std::to_string(begin), "-", std::to_string(end)});
    }
    void Finish(StreamOffset offset) override { log_->Event({"F", std::to_string(offset)}); }
    std::string Take() { return log_->Take(); }

private:
    EventLog own_;
    EventLog* log_;
};

class ByteRecorder : public DataReceiver {
public:
    explicit ByteRecorder(EventLog& log, std::string prefix = "")
        : log_(log), prefix_(std::move(prefix)) {}
    using DataReceiver::Receive;
    void Start() override { log_.Event(prefix_ + "{"); }
    void Receive(const char* begin, const char* end) override {
        log_.Text(std::string_view(begin, end - begin));
    }
    void Finish() override { log_.Event("}"); }

private:
    EventLog& log_;
    std::string prefix_;
};

// Records message events as "<S0>", "[name@4{T(value)}]12", "<body@20>" ... "<F30>".
class MessageRecorder : public MessageReceiver {
public:
    void Start(StreamOffset offset) override { log_.Event({"<S", std::to_string(offset), ">"}); }
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override {
        log_.Event({"[", name, "@", std::to_string(offset)});
        return value_;
    }
    void EndHeader(StreamOffset offset) override { log_.Event({"]", std::to_string(offset)}); }
    LineReceiver& StartBody(StreamOffset offset) override {
        log_.Event({"<body@", std::to_string(offset), ">"});
        return body_;
    }
    void Finish(StreamOffset offset) override { log_.Event({"<F", std::to_string(offset), ">"}); }
    std::string Take() { return log_.Take(); }

private:
    EventLog log_;
    ByteRecorder value_{log_};
    LineRecorder body_{log_};
};

// Joins lines into bytes with CR LF, as a MIME file is written.
class LineBytes : public LineReceiver {
public:
    using LineReceiver::ReceiveText;
    void Start(StreamOffset) override { bytes.clear(); }
    void ReceiveText(const char* begin, const char* end) override { bytes.append(begin, end); }
    void ReceiveLineBreak(StreamOffset, StreamOffset) override { bytes += "\r\n"; }
    void Finish(StreamOffset) override {}
    std::string bytes;
};

}  // namespace testing_support
