#pragma once
// Receivers that parse a stream of decimal text into an unsigned integer. Blanks and
// TABs are skipped wherever they stand; any other non-digit, or a value too large for
// the width, makes the text invalid. At Finish the target (kept across streams) gets
// the value only when one is set, a digit was seen and the text is valid.

#include <cstdint>

#include "foundation/pipeline/byte_pipeline.h"

template <typename Value>
class BasicIntegerMaker : public DataReceiver {
public:
    BasicIntegerMaker() = default;
    explicit BasicIntegerMaker(Value& target) : target_(&target) {}
    BasicIntegerMaker& SetTarget(Value& target) {
        target_ = &target;
        return *this;
    }
    BasicIntegerMaker& ClearTarget() {
        target_ = nullptr;
        return *this;
    }

    void Start() override {
        digitSeen_ = false;
        invalid_ = false;
        value_ = 0;
    }
    void Receive(const char* begin, const char* end) override;
    void Finish() override {
        if (target_ != nullptr && digitSeen_ && !invalid_) *target_ = value_;
    }

private:
    bool digitSeen_ = false;
    bool invalid_ = false;
    Value value_ = 0;
    Value* target_ = nullptr;
};

using IntegerMaker = BasicIntegerMaker<std::uint32_t>;
using Uint64Maker = BasicIntegerMaker<std::uint64_t>;

extern template class BasicIntegerMaker<std::uint32_t>;
extern template class BasicIntegerMaker<std::uint64_t>;
