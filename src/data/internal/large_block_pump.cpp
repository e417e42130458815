/*
 * Moves a reader's remaining bytes through one heap block, between a single Start and Finish; if a
 * read throws, Finish is not called.
 */
#include "data/internal/large_block_pump.h"

#include <memory>

namespace data_internal {

void PumpInLargeBlocks(DataReader& reader, DataReceiver& receiver) {
    auto block = std::make_unique<char[]>(kLargeBlockSize);
    receiver.Start();
    while (reader.HasMore()) {
        ByteRange output(block.get(), block.get() + kLargeBlockSize);
        reader.ReadSome(output);
        receiver.Receive(block.get(), output.current);
    }
    receiver.Finish();
}

}  // namespace data_internal
