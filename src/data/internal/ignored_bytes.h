#pragma once
// A process-wide receiver that drops every byte, for values and tokens that nobody
// wants. Stands in until the pipeline's shared ignoring receiver is available.

#include "foundation/byte_pipeline.h"

namespace mime_internal {
DataReceiver& IgnoredBytes();
}  // namespace mime_internal
