#pragma once
// Receivers that append a stream's bytes to a target held by pointer. VectorAppender
// forgets its target at Finish and must be given one again before the next stream;
// StringReceiver keeps its target and empties it at each Start. DataAppender writes
// the bytes of several sub-streams into one enclosing receiver, without their Start
// and Finish. UStringAppender, like VectorAppender, forgets its target at Finish.
// Receiving without a target is a requirement failure.

#include <string>
#include <vector>

#include "foundation/base/auto_ustring.h"
#include "foundation/log/requirement.h"
#include "foundation/pipeline/byte_pipeline.h"

class DataAppender : public DataReceiver {
public:
    DataAppender() = default;
    explicit DataAppender(DataReceiver& target) : target_(&target) {}
    DataAppender& SetTarget(DataReceiver& target) {
        target_ = &target;
        return *this;
    }

    void Start() override {}
    void Receive(const char* begin, const char* end) override;
    void Finish() override {}

private:
    DataReceiver* target_ = nullptr;
};

class VectorAppender : public DataReceiver {
public:
    VectorAppender() = default;
    explicit VectorAppender(std::vector<char>& target) : target_(&target) {}
    VectorAppender& SetTarget(std::vector<char>& target) {
        target_ = &target;
        return *this;
    }

    void Start() override {}
    void Receive(const char* begin, const char* end) override;
    void Finish() override { target_ = nullptr; }

private:
    std::vector<char>* target_ = nullptr;
};

class StringReceiver : public DataReceiver {
public:
    StringReceiver() = default;
    explicit StringReceiver(std::string& target) : target_(&target) {}
    StringReceiver& SetTarget(std::string& target) {
        target_ = &target;
        return *this;
    }

    void Start() override;
    void Receive(const char* begin, const char* end) override;
    void Finish() override {}

private:
    std::string* target_ = nullptr;
};

// Appends the bytes as code units of an 8-bit encoding (UTF8) to an AutoUString.
template <typename Encoding>
class UStringAppender : public DataReceiver {
public:
    UStringAppender() = default;
    explicit UStringAppender(AutoUString<Encoding>& target) : target_(&target) {}
    UStringAppender& SetTarget(AutoUString<Encoding>& target) {
        target_ = &target;
        return *this;
    }

    void Start() override {}
    void Receive(const char* begin, const char* end) override {
        FERRIO_REQUIRE(target_ != nullptr);
        if (begin < end)
            target_->Append(std::string_view(begin, static_cast<std::size_t>(end - begin)));
    }
    void Finish() override { target_ = nullptr; }

private:
    AutoUString<Encoding>* target_ = nullptr;
};
