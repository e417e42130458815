/*
 * Queues an arrival record for each body chunk and sends as much of the queue as the socket takes;
 * writer_ delivers its bytes through WholeRecordQueue.
 */
#include "net/curl/back_channel.h"

#include <algorithm>
#include <cstring>

#include "net/sockets/socket_send.h"

void BackChannel::WholeRecordQueue::Receive(const char* begin, const char* end) {
    std::size_t length = static_cast<std::size_t>(end - begin);
    // With 1,017 bytes waiting only 7 are free, so an 8-byte record is dropped.
    if (length > kQueueCapacity - owner_.filled_) return;
    std::memcpy(owner_.queue_.data() + owner_.filled_, begin, length);
    owner_.filled_ += length;
}

void BackChannel::Begin(std::int64_t now) {
    socket_ = -1;
    start_ = now;
    received_ = 0;
    writer_.Start();
}

void BackChannel::ReportChunk(std::size_t length, std::int64_t now) {
    writer_.ReceiveArrival(received_, length, now - start_);
    received_ += length;
    ConstByteRange pending(queue_.data(), queue_.data() + filled_);
    std::size_t sent = SendRange(socket_, pending, 0);
    // The ranges may overlap, hence memmove. If SendRange throws, the queue stays as it was.
    std::memmove(queue_.data(), queue_.data() + sent, filled_ - sent);
    filled_ -= sent;
}
