/*
 * Pushes input through the filter one block at a time, then drains what the filter still holds
 * before the downstream is finished.
 */
#include "foundation/pipeline/data_filterer.h"

#include <array>

void DataFilterer::Receive(const char* begin, const char* end) {
    std::array<char, kBlockSize> block;
    ConstByteRange input(begin, end);
    while (!input.IsEmpty()) {
        const char* consumedUpTo = input.current;
        ByteRange output(block.data(), block.data() + block.size());
        filter_->Filter(input, output);
        downstream_->Receive(block.data(), output.current);
        // Tested after the Receive, so the round that ends the loop has handed the downstream an
        // empty span.
        if (input.current == consumedUpTo && output.current == block.data()) break;
    }
}

void DataFilterer::Finish() {
    std::array<char, kBlockSize> block;
    while (!filter_->IsFlushed()) {
        ByteRange output(block.data(), block.data() + block.size());
        filter_->Flush(output);
        downstream_->Receive(block.data(), output.current);
    }
    downstream_->Finish();
}
