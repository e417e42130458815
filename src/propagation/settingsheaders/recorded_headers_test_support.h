#pragma once
// Test double for the header writers: a MessageReceiver that keeps each header field as
// a (name, value) pair and fails the test when a value is not delivered as one whole
// stream between StartHeader and EndHeader. Header-only; for test binaries.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/mime/message_receiver.h"

namespace propagation_testing {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

class RecordedHeaders : public MessageReceiver {
public:
    void Start(StreamOffset) override { ADD_FAILURE() << "the writers open no message"; }
    DataReceiver& StartHeader(StreamOffset, std::string_view name) override {
        EXPECT_EQ(state_, State::Idle) << name;
        headers_.emplace_back(name, "");
        state_ = State::Named;
        return value_;
    }
    void EndHeader(StreamOffset) override {
        EXPECT_EQ(state_, State::Finished);
        state_ = State::Idle;
    }
    LineReceiver& StartBody(StreamOffset offset) override {
        ADD_FAILURE() << "the writers write no body";
        return ignored_.StartBody(offset);
    }
    void Finish(StreamOffset) override { ADD_FAILURE() << "the writers close no message"; }

    const HeaderList& Headers() const { return headers_; }
    // The value of the only field of that name; nullopt when there is none.
    std::optional<std::string> Find(std::string_view name) const {
        std::optional<std::string> found;
        for (const auto& [fieldName, value] : headers_) {
            if (fieldName != name) continue;
            EXPECT_FALSE(found) << "repeated field " << name;
            found = value;
        }
        return found;
    }

private:
    enum class State { Idle, Named, Receiving, Finished };

    class Value : public DataReceiver {
    public:
        explicit Value(RecordedHeaders& owner) : owner_(owner) {}
        using DataReceiver::Receive;
        void Start() override {
            EXPECT_EQ(owner_.state_, State::Named);
            owner_.state_ = State::Receiving;
        }
        void Receive(const char* begin, const char* end) override {
            EXPECT_EQ(owner_.state_, State::Receiving);
            owner_.headers_.back().second.append(begin, end);
        }
        void Finish() override {
            EXPECT_EQ(owner_.state_, State::Receiving);
            owner_.state_ = State::Finished;
        }

    private:
        RecordedHeaders& owner_;
    };

    HeaderList headers_;
    State state_ = State::Idle;
    Value value_{*this};
    IgnoreMessageReceiver ignored_;
};

}  // namespace propagation_testing
