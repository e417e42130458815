#pragma once
// BoundedBytes<N>: a field value held in N bytes inside its owner, and the receiver that
// fills one through a filter (copying, hex or base64 decoding), cutting what does not
// fit without an error. File lists keep their raw values this way, so that reading a
// field allocates nothing. The filler holds its target and filter by pointer.

#include <array>
#include <cstddef>
#include <string_view>

#include "data/readers/buffer_filler.h"
#include "foundation/pipeline/pipeline_operations.h"

template <std::size_t N>
struct BoundedBytes {
    static constexpr std::size_t kCapacity = N;

    std::array<char, N> bytes{};
    std::size_t size = 0;

    std::string_view View() const { return std::string_view(bytes.data(), size); }
    bool IsEmpty() const { return size == 0; }
    void Clear() { size = 0; }
};

class BoundedBytesFiller : public DataReceiver {
public:
    template <std::size_t N>
    BoundedBytesFiller& SetTarget(BoundedBytes<N>& target,
                                  DataFilter& filter = GetPassThroughFilter()) {
        buffer_ = FillableBuffer{target.bytes.data(), target.bytes.data(), target.bytes.data() + N};
        size_ = &target.size;
        filter_ = &filter;
        return *this;
    }

    // Empties the target.
    void Start() override;
    void Receive(const char* begin, const char* end) override;
    using DataReceiver::Receive;
    void Finish() override {}

private:
    FillableBuffer buffer_;
    std::size_t* size_ = nullptr;
    DataFilter* filter_ = nullptr;
    BufferFiller filler_;
};
