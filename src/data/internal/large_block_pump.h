#pragma once
// Copies everything a reader still holds into a receiver as one stream, as
// PumpReaderToReceiver does, but through a 64 KiB block: member contents are the bulk of
// an archive, and larger blocks cut the file calls per megabyte sixteenfold.

#include "foundation/byte_pipeline.h"

namespace data_internal {

inline constexpr std::size_t kLargeBlockSize = 65536;

void PumpInLargeBlocks(DataReader& reader, DataReceiver& receiver);

}  // namespace data_internal
