/*
 * Keeps pushed-back bytes at the front of buffer_, with filled_ as their count. PushBack appends
 * behind them, and both read methods drain them through TakePushedBack before asking the source
 * for the rest.
 */
#include "data/readers/push_back_data_reader.h"

#include <algorithm>
#include <cstring>

#include "data/readers/buffer_filler.h"

void PushBackDataReader::PushBack(const char* begin, const char* end) {
    if (begin >= end) return;
    std::size_t count = static_cast<std::size_t>(end - begin);
    // filled_ never exceeds kCapacity, so the subtraction cannot wrap. With 1000 bytes held, 24
    // more fit and 25 throw before anything is copied.
    if (count > kCapacity - filled_) throw PushBackBufferOverflow();
    std::memcpy(buffer_.data() + filled_, begin, count);
    filled_ += count;
}

void PushBackDataReader::Rewind() {
    source_->Rewind();
    filled_ = 0;
}

std::size_t PushBackDataReader::TakePushedBack(char* out, std::size_t count) {
    count = std::min(count, filled_);
    std::memcpy(out, buffer_.data(), count);
    FillableBuffer pushed{buffer_.data(), buffer_.data() + filled_,
                          buffer_.data() + buffer_.size()};
    // Done after the copy to out, because it changes the buffer; filled_ is then taken from the
    // cursor it leaves.
    DiscardLeadingBytes(pushed, count);
    filled_ = static_cast<std::size_t>(pushed.cursor - pushed.start);
    return count;
}

void PushBackDataReader::ReadSome(ByteRange& output) {
    if (filled_ == 0) {
        source_->ReadSome(output);
        return;
    }
    output.current += TakePushedBack(output.current, output.Size());
    if (!output.IsEmpty()) source_->ReadSome(output);
}

DataReader& PushBackDataReader::ReadExactly(char* begin, char* end) {
    if (begin >= end) return *this;
    if (filled_ == 0) {
        source_->ReadExactly(begin, end);
        return *this;
    }
    begin += TakePushedBack(begin, static_cast<std::size_t>(end - begin));
    // The source is asked only for the remainder; if it throws, the pushed-back bytes have already
    // been taken.
    if (begin < end) source_->ReadExactly(begin, end);
    return *this;
}
