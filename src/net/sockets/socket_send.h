#pragma once
// One send on a connected socket for the curl sender's back channel. The socket may be
// non-blocking; a full send buffer is not a failure. Never raises SIGPIPE. Any thread.

#include <cstddef>

#include "foundation/pipeline/byte_pipeline.h"

// Sends as much of range as the socket takes in one call and moves range.current past
// the bytes sent; returns their count. 0 (range unchanged) means "send later": the
// socket would block. Other failures throw the SocketError family (socket_error.h).
std::size_t SendRange(int socket, ConstByteRange& range, int flags);
