#pragma once
// Passes a stream on and insists on its length: a stream that ends short of the expected
// byte count throws NoMoreData at Finish, before the downstream is finished, so that a
// cut member never completes as if it were whole. The downstream is not owned.

#include <cstdint>

#include "foundation/pipeline/byte_pipeline.h"

namespace data_internal {

class ExactSizeReceiver : public DataReceiver {
public:
    ExactSizeReceiver(DataReceiver& downstream, std::uint64_t expected)
        : downstream_(downstream), expected_(expected) {}

    void Start() override {
        received_ = 0;
        downstream_.Start();
    }
    void Receive(const char* begin, const char* end) override {
        received_ += static_cast<std::uint64_t>(end - begin);
        downstream_.Receive(begin, end);
    }
    using DataReceiver::Receive;
    void Finish() override {
        if (received_ != expected_) throw NoMoreData();
        downstream_.Finish();
    }

private:
    DataReceiver& downstream_;
    std::uint64_t expected_;
    std::uint64_t received_ = 0;
};

}  // namespace data_internal
