#pragma once
// The download back channel of one exchange: a 0x00 byte, then one 8-byte arrival record
// (chunk length, elapsed microseconds; big-endian, low 32 bits) per received body chunk,
// written on the connection's own socket. Records wait in a 1024-byte queue; a record
// that does not fit whole is dropped whole, and a socket that would block keeps the
// queue for the next chunk. Socket failures throw the SocketError family. One thread.

#include <array>
#include <cstddef>
#include <cstdint>

#include "data/pipeline/arrival_time_writer.h"
#include "foundation/pipeline/byte_pipeline.h"

class BackChannel {
public:
    static constexpr std::size_t kQueueCapacity = 1024;

    BackChannel() = default;
    BackChannel(const BackChannel&) = delete;
    BackChannel& operator=(const BackChannel&) = delete;

    // Empties the queue, puts the leading 0x00 into it, and starts the clock at `now`;
    // nothing is sent until Activate.
    void Begin(std::int64_t now);
    void Activate(int socket) { socket_ = socket; }
    bool IsActive() const { return socket_ >= 0; }
    void Deactivate() { socket_ = -1; }

    // Queues the chunk's record and sends what the socket takes.
    void ReportChunk(std::size_t length, std::int64_t now);

private:
    // Keeps a span only when it fits whole.
    class WholeRecordQueue : public DataReceiver {
    public:
        explicit WholeRecordQueue(BackChannel& owner) : owner_(owner) {}
        void Start() override { owner_.filled_ = 0; }
        void Receive(const char* begin, const char* end) override;
        void Finish() override {}

    private:
        BackChannel& owner_;
    };

    std::array<char, kQueueCapacity> queue_{};
    std::size_t filled_ = 0;
    WholeRecordQueue queueReceiver_{*this};
    ArrivalTimeWriter writer_{queueReceiver_};
    std::int64_t start_ = 0;
    std::uint64_t received_ = 0;
    int socket_ = -1;
};
