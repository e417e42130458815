#pragma once
// A route of the loopback content server that answers range requests for a fixed body:
// "Range: bytes=N-" gets "206 Partial Content" with "Content-Range: bytes N-{last}/{size}"
// and the bytes from N on; no (or another form of) Range gets "200 OK" with the whole
// body; N at or past the end gets "416 Range Not Satisfiable". Options let a test send a
// false Content-Range, ignore ranges, or cut the transfer. Pure builders; any thread.

#include <cstdint>
#include <optional>
#include <string>

#include "testing/content_routes.h"

namespace testing_support {

enum class RangeRequests { Honour, Ignore };

struct RangeRouteOptions {
    RangeRequests ranges = RangeRequests::Honour;
    // Sent as the Content-Range value of a 206 instead of the true one.
    std::optional<std::string> contentRange{};
    // Body bytes sent before the server closes the connection; the Content-Length still
    // declares all of them.
    std::optional<std::uint64_t> cutAfter{};
};

namespace testing_internal {

[[nodiscard]] Route RangeRoute(std::string body, RangeRouteOptions options);

}  // namespace testing_internal
}  // namespace testing_support
