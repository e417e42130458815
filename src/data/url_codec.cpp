/*
 * Percent-encodes and decodes bytes with filters that stop when input or output runs out and go on
 * at the next call. Unfinished work stays in the object: the encoder keeps the hex digits still to
 * be written, the decoder a state and the first digit of an escape. Flush has to follow the last
 * input, or this remainder is lost. The two text functions run a filter over a whole span into a
 * string sized beforehand.
 */
#include "data/url_codec.h"

#include "data/data_pipeline.h"
#include "foundation/character_class.h"

namespace {

bool IsHexDigit(char c) { return GetAsciiHexDigitSet().Contains(c); }

void Put(ByteRange& output, char c) {
    // A full output throws here, whereas the filter loops return and wait for more room.
    if (output.IsEmpty()) throw DataOverflow();
    *output.current++ = c;
}

// Runs the filter once over the span into an output of exactly `size` bytes and
// flushes it into what remains.
std::string FilterIntoExactSize(DataFilter& filter, const char* begin, const char* end,
                                std::size_t size) {
    std::string result(size, '\0');
    ByteRange output(result.data(), result.data() + result.size());
    RunDataFilter(filter, begin, end, output);
    while (!filter.IsFlushed()) filter.Flush(output);
    // Decoding shrinks the text, so the unused tail is cut: "%41b" reserves four bytes and gives
    // the two of "Ab".
    result.resize(static_cast<std::size_t>(output.current - result.data()));
    return result;
}

}  // namespace

bool URLEncoder::WritePending(ByteRange& output) {
    // The count also picks the digit: 2 stands for pending_[0] and 1 for pending_[1].
    while (pendingCount_ > 0) {
        if (output.IsEmpty()) return false;
        *output.current++ = pending_[2 - pendingCount_];
        --pendingCount_;
    }
    return true;
}

void URLEncoder::Filter(ConstByteRange& input, ByteRange& output) {
    // Digits left from the last call go out before new input is read, or they would land behind a
    // later byte.
    if (!WritePending(output)) return;
    while (!input.IsEmpty() && !output.IsEmpty()) {
        auto byte = static_cast<unsigned char>(*input.current++);
        if (kept_->Contains(byte)) {
            *output.current++ = static_cast<char>(byte);
            continue;
        }
        *output.current++ = '%';
        // The high half comes first, so a space, 0x20, becomes "%20".
        pending_[0] = HexDigitChar(byte >> 4);
        pending_[1] = HexDigitChar(byte & 0x0F);
        pendingCount_ = 2;
        if (!WritePending(output)) return;
    }
}

void URLEncoder::Flush(ByteRange& output) { WritePending(output); }

void URLDecoder::Filter(ConstByteRange& input, ByteRange& output) {
    // Each pass handles one state, and the loop returns when that state lacks the input or the
    // room it needs.
    for (;;) {
        switch (state_) {
            case State::kSavedByte:
                if (output.IsEmpty()) return;
                *output.current++ = saved_;
                state_ = State::kPlain;
                break;
            case State::kPlain: {
                if (input.IsEmpty()) return;
                char c = *input.current;
                if (c == '%') {
                    ++input.current;
                    state_ = State::kAfterPercent;
                    break;
                }
                if (output.IsEmpty()) return;
                *output.current++ = c;
                ++input.current;
                break;
            }
            case State::kAfterPercent:
                if (input.IsEmpty()) return;
                // A byte that is no digit is not consumed, so it may itself start an escape:
                // "%%41" gives "%A".
                if (IsHexDigit(*input.current)) {
                    saved_ = *input.current++;
                    state_ = State::kAfterDigit;
                } else {
                    // Not an escape: the "%" stands for itself and the byte is read again.
                    Put(output, '%');
                    state_ = State::kPlain;
                }
                break;
            case State::kAfterDigit: {
                if (input.IsEmpty()) return;
                if (IsHexDigit(*input.current)) {
                    if (output.IsEmpty()) return;
                    unsigned low = HexDigitValue(*input.current++);
                    *output.current++ = static_cast<char>(HexDigitValue(saved_) << 4 | low);
                    state_ = State::kPlain;
                } else {
                    // The digit already taken is written on the next pass and the current byte is
                    // read again as plain text: "%4z" comes out unchanged, and "%4%41" gives
                    // "%4A".
                    Put(output, '%');
                    state_ = State::kSavedByte;
                }
                break;
            }
        }
    }
}

// Input that ends inside an escape is written out as it stood, so "a%" and "a%4" decode to
// themselves.
void URLDecoder::Flush(ByteRange& output) {
    switch (state_) {
        case State::kPlain:
            return;
        case State::kAfterPercent:
            Put(output, '%');
            break;
        case State::kAfterDigit:
            Put(output, '%');
            Put(output, saved_);
            break;
        case State::kSavedByte:
            Put(output, saved_);
            break;
    }
    state_ = State::kPlain;
}

std::string URLDecodeText(const char* begin, const char* end) {
    URLDecoder decoder;
    // The length of the input is enough, since no input byte gives more than one output byte.
    return FilterIntoExactSize(decoder, begin, end, static_cast<std::size_t>(end - begin));
}

std::string URLEncodeText(const char* begin, const char* end, const CharacterClass& kept) {
    std::size_t size = 0;
    // Uses the same test as the filter, so the size fits exactly: "a b" with only letters kept
    // needs 1 + 3 + 1 = 5 bytes.
    for (const char* p = begin; p != end; ++p) size += kept.Contains(*p) ? 1 : 3;
    URLEncoder encoder(&kept);
    return FilterIntoExactSize(encoder, begin, end, size);
}
