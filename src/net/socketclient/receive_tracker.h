#pragma once
// ReceiveTracker: the back channel of one exchange. It queues a 0x00 byte when made and,
// per read, an arrival record (the bytes of that read and the microseconds since it was
// made, both big-endian, low 32 bits) in a 1,024-byte buffer; records that the
// connection does not take at once wait for the next read. A record that no longer fits
// throws DataOverflow. One exchange, one thread.

#include <array>
#include <cstddef>
#include <cstdint>

#include "data/pipeline/arrival_time_writer.h"
#include "foundation/pipeline/byte_pipeline.h"

class ConnectionIO;

class ReceiveTracker {
public:
    static constexpr std::size_t kCapacity = 1024;

    explicit ReceiveTracker(std::int64_t now);
    ReceiveTracker(const ReceiveTracker&) = delete;
    ReceiveTracker& operator=(const ReceiveTracker&) = delete;

    // Queues the record of a read of `length` bytes at `now`.
    void RecordArrival(std::size_t length, std::int64_t now);
    // Sends what the connection takes now and keeps the rest.
    void SendPending(ConnectionIO& connection);
    std::size_t PendingBytes() const { return filled_; }
    const char* Pending() const { return buffer_.data(); }

private:
    // Appends to the owner's buffer; a span that does not fit throws DataOverflow.
    class BufferAppender : public DataReceiver {
    public:
        explicit BufferAppender(ReceiveTracker& owner) : owner_(owner) {}
        void Start() override {}
        void Receive(const char* begin, const char* end) override;
        void Finish() override {}

    private:
        ReceiveTracker& owner_;
    };

    std::array<char, kCapacity> buffer_{};
    std::size_t filled_ = 0;
    BufferAppender appender_{*this};
    ArrivalTimeWriter writer_{appender_};
    std::int64_t start_;
    std::uint64_t received_ = 0;
};
