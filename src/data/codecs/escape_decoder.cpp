/*
 * Decodes escaped text unit by unit: FirstEscapedUnit decides how far a unit reaches, and Put
 * writes its one byte. An escape cut by the end of the input moves into held_ and is settled
 * before decoding goes on straight from the input, which keeps the bytes in order.
 * EscapeDecodingReceiver feeds this filter in pieces that fit its stack block and sends the
 * results downstream.
 */
#include "data/codecs/escape_decoder.h"

#include <algorithm>

#include "foundation/pipeline/pipeline_operations.h"

void EscapeDecoder::Filter(ConstByteRange& input, ByteRange& output) {
    // Held bytes go first, completed from the input while they are a cut escape.
    while (heldLength_ != 0) {
        const EscapedUnit unit = FirstEscapedUnit(Held(), form_, EscapedTextEnd::MoreMayFollow);
        if (unit.kind == EscapedUnit::Kind::Unfinished) {
            if (input.IsEmpty()) return;
            // One byte at a time, since the held escape may prove stray: with "%" held and "%"
            // next, the first stands for itself and the second stays held as a possible new
            // escape.
            held_[heldLength_++] = *input.current++;
            continue;
        }
        // With no room the unit stays held, and the next call finds it again.
        if (!Put(unit, output)) return;
        DropHeld(unit.length);
    }
    while (!input.IsEmpty()) {
        const std::string_view rest(input.current, input.Size());
        const EscapedUnit unit = FirstEscapedUnit(rest, form_, EscapedTextEnd::MoreMayFollow);
        if (unit.kind == EscapedUnit::Kind::Unfinished) {
            // The loop above has emptied held_, so the cut escape can go to its front. The input
            // then counts as consumed and the caller need not keep these bytes.
            std::copy(rest.begin(), rest.end(), held_.begin());
            heldLength_ = rest.size();
            input.current = input.end;
            return;
        }
        if (!Put(unit, output)) return;
        input.current += unit.length;
    }
}

void EscapeDecoder::Flush(ByteRange& output) {
    while (heldLength_ != 0) {
        // At the end nothing can complete an escape, so a held "%4" comes out as "%" and then "4".
        const EscapedUnit unit = FirstEscapedUnit(Held(), form_, EscapedTextEnd::Final);
        if (!Put(unit, output)) return;
        DropHeld(unit.length);
    }
}

bool EscapeDecoder::Put(const EscapedUnit& unit, ByteRange& output) {
    if (output.IsEmpty()) return false;
    *output.current++ = unit.byte;
    return true;
}

void EscapeDecoder::DropHeld(std::size_t count) {
    std::copy(held_.begin() + count, held_.begin() + heldLength_, held_.begin());
    heldLength_ -= count;
}

namespace {

// Room for every byte that a piece and the held bytes can make, so that one block takes
// a piece whole.
constexpr std::size_t kBlockSize = 256;
constexpr std::size_t kPieceSize = kBlockSize - EscapeDecoder::kHeldCapacity;

}  // namespace

EscapeDecodingReceiver::EscapeDecodingReceiver(EscapeForm form)
    : downstream_(&GetIgnoreDataReceiver()), decoder_(form) {}

void EscapeDecodingReceiver::Start() {
    decoder_.Reset();
    downstream_->Start();
}

void EscapeDecodingReceiver::Receive(const char* begin, const char* end) {
    std::array<char, kBlockSize> block;
    while (begin != end) {
        // A piece has at most 253 bytes and at most 2 are held from the one before. A unit takes
        // at least one byte and makes one, so at most 255 of the block's 256 are used and Filter
        // consumes the whole piece.
        ConstByteRange input(begin, begin + std::min<std::size_t>(end - begin, kPieceSize));
        ByteRange output(block.data(), block.data() + block.size());
        decoder_.Filter(input, output);
        if (output.current != block.data()) downstream_->Receive(block.data(), output.current);
        begin = input.current;
    }
}

void EscapeDecodingReceiver::ReleaseHeld() {
    std::array<char, EscapeDecoder::kHeldCapacity> block;
    ByteRange output(block.data(), block.data() + block.size());
    decoder_.Flush(output);
    if (output.current != block.data()) downstream_->Receive(block.data(), output.current);
}

void EscapeDecodingReceiver::Finish() {
    ReleaseHeld();
    downstream_->Finish();
}
