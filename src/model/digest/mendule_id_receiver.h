#pragma once
// Reads an "x-mendule-id" header value: decimal digits with blanks (space, tab)
// anywhere skipped. Any other byte, or a value beyond 32 unsigned bits, makes it
// invalid. At Finish the value (as a signed 32-bit ID with the same bits) is kept only
// when a digit was seen and nothing was invalid. One header at a time; no exceptions.

#include <cstdint>
#include <optional>

#include "foundation/pipeline/byte_pipeline.h"

class MenduleIdReceiver : public DataReceiver {
public:
    using DataReceiver::Receive;
    void Start() override;
    void Receive(const char* begin, const char* end) override;
    void Finish() override;

    // The ID of the last complete, valid value since Clear.
    [[nodiscard]] std::optional<std::int32_t> GetId() const { return id_; }
    void Clear();

private:
    std::uint64_t value_ = 0;
    bool digitSeen_ = false;
    bool invalid_ = false;
    std::optional<std::int32_t> id_;
};
