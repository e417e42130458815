#pragma once
// Delivers every operation of a stream to N receivers, always in their order, so the
// first has seen each operation before the second does. Holds them by pointer.

#include <array>
#include <cstddef>

#include "foundation/pipeline/byte_pipeline.h"

template <std::size_t N>
class DataTee : public DataReceiver {
public:
    template <typename... Receivers>
    explicit DataTee(Receivers&... receivers) : receivers_{&receivers...} {
        static_assert(sizeof...(Receivers) == N, "one receiver per branch");
    }

    void Start() override {
        for (DataReceiver* receiver : receivers_) receiver->Start();
    }
    void Receive(const char* begin, const char* end) override {
        for (DataReceiver* receiver : receivers_) receiver->Receive(begin, end);
    }
    void Finish() override {
        for (DataReceiver* receiver : receivers_) receiver->Finish();
    }

private:
    std::array<DataReceiver*, N> receivers_;
};
