#pragma once
// The client settings that shape the tool's HTTP requests, read from the machine's
// client settings ("HTTPRequestSender_{module}_{variable}", a decimal text in "value");
// a missing or unreadable text keeps the default. Any thread.

#include <cstdint>

// "HTTPRequestSender_Connect_TimeoutSeconds", default 10.
std::uint32_t ReadConnectTimeoutSeconds();
