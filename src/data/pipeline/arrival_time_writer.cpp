/*
 * Writes contiguous arrivals as fixed 8-byte records; expectedOffset_ carries the end of the last
 * accepted one from call to call.
 */
#include "data/pipeline/arrival_time_writer.h"

#include <array>

#include "data/pipeline/binary_fields.h"

void ArrivalTimeWriter::Start() {
    expectedOffset_ = 0;
    downstream_->Start();
    const char marker = 0;
    downstream_->Receive(&marker, &marker + 1);
}

void ArrivalTimeWriter::ReceiveArrival(std::uint64_t offset, std::uint64_t length,
                                       std::int64_t time) {
    if (offset != expectedOffset_) return;
    std::array<char, 8> record;
    ByteRange span(record.data(), record.data() + record.size());
    WriteUint32BE(span, static_cast<std::uint32_t>(length));
    WriteUint32BE(span, static_cast<std::uint32_t>(static_cast<std::uint64_t>(time)));
    downstream_->Receive(record.data(), record.data() + record.size());
    // Adds the full 64-bit length, though the record holds only its low 32 bits.
    expectedOffset_ += length;
}
