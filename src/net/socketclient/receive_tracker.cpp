/*
 * Turns the reads of an exchange into records that the writer appends to a fixed buffer, which is
 * drained from the front, so unsent bytes keep their order.
 */
#include "net/socketclient/receive_tracker.h"

#include <cstring>

#include "net/socketclient/connection_io.h"

ReceiveTracker::ReceiveTracker(std::int64_t now) : start_(now) { writer_.Start(); }

void ReceiveTracker::BufferAppender::Receive(const char* begin, const char* end) {
    const auto length = static_cast<std::size_t>(end - begin);
    // filled_ never exceeds kCapacity, so the subtraction cannot wrap. With 1,020 bytes queued, a
    // span of 5 throws before any of it is copied.
    if (length > kCapacity - owner_.filled_) throw DataOverflow();
    std::memcpy(owner_.buffer_.data() + owner_.filled_, begin, length);
    owner_.filled_ += length;
}

void ReceiveTracker::RecordArrival(std::size_t length, std::int64_t now) {
    // The writer gets the total from before this read, so the sum grows only afterwards.
    writer_.ReceiveArrival(received_, length, now - start_);
    received_ += length;
}

void ReceiveTracker::SendPending(ConnectionIO& connection) {
    ConstByteRange pending(buffer_.data(), buffer_.data() + filled_);
    connection.SendAvailable(pending);
    // SendAvailable moves pending.current past the bytes it took; the rest may overlap its new
    // place, hence memmove.
    const auto sent = static_cast<std::size_t>(pending.current - buffer_.data());
    std::memmove(buffer_.data(), pending.current, filled_ - sent);
    filled_ -= sent;
}
