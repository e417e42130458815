#pragma once
// The words that name a site's gather period ("day", "two weeks", ...) and the receiver
// that turns a streamed header value into the period. Words match exactly after ASCII
// lower-casing; any other value is one day. Stateless functions; a maker serves one
// stream at a time and writes its bound slot, which the caller keeps alive. No throws.

#include <array>
#include <cstddef>
#include <string_view>

#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/time/date_time.h"

inline constexpr TimeInterval kMicrosecondsPerSecond = 1'000'000;
inline constexpr TimeInterval kDefaultGatherPeriod = 86'400 * kMicrosecondsPerSecond;

// The period a lower-case word names; one day for any other text.
[[nodiscard]] TimeInterval GatherPeriodFromWord(std::string_view word);

class MastheadPeriodMaker : public DataReceiver {
public:
    MastheadPeriodMaker& SetTarget(TimeInterval& slot) {
        slot_ = &slot;
        return *this;
    }

    void Start() override { length_ = 0; }
    using DataReceiver::Receive;
    // Lower-cases into a 16-byte buffer; bytes past it are dropped, so a longer value
    // names no word.
    void Receive(const char* begin, const char* end) override;
    void Finish() override;

private:
    static constexpr std::size_t kCapacity = 16;
    std::array<char, kCapacity> buffer_{};
    std::size_t length_ = 0;
    TimeInterval* slot_ = nullptr;
};
