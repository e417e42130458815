/*
 * Builds the answers for a fixed in-memory body, whole or from a requested offset. RangeRoute
 * returns a callable that owns the body and the options; on a request it reads the Range field,
 * chooses 416, 200 or 206 and hands the parts to Respond, which writes the head. The body is
 * read-only and each answer copies the part it sends, so one call does not affect the next.
 */
#include "testing/range_route.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "testing/content_server_state.h"
#include "testing/loopback_content_server.h"

namespace testing_support {

namespace testing_internal {

namespace {

// The N of "bytes=N-", the only form a resuming download sends.
std::optional<std::uint64_t> RequestedStart(const HeaderFields& headers) {
    const std::optional<std::string> range = FindField(headers, "Range");
    constexpr std::string_view kPrefix = "bytes=";
    if (!range || !range->starts_with(kPrefix) || !range->ends_with("-")) return std::nullopt;
    // For "bytes=7-" the length is 8 - 6 - 1 = 1, which leaves "7"; "bytes=-" leaves nothing and
    // is turned down below.
    const std::string_view digits =
        std::string_view(*range).substr(kPrefix.size(), range->size() - kPrefix.size() - 1);
    // Eighteen digits stay below 2^64, so stoull can neither overflow nor throw; a longer number
    // counts as no range.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos ||
        digits.size() > 18) {
        return std::nullopt;
    }
    return std::stoull(std::string(digits));
}

// The declared length is passed apart from the body because a cut answer promises more than it
// carries. The fields must be complete lines, each with its own CRLF, or nothing.
PlannedResponse Respond(std::string statusLine, std::string fields,
                        std::shared_ptr<const std::string> body, std::uint64_t declaredLength,
                        ConnectionEnd end) {
    PlannedResponse response;
    response.head = "HTTP/1.1 " + statusLine + "\r\nContent-Type: application/octet-stream\r\n" +
                    "Content-Length: " + std::to_string(declaredLength) + "\r\n" + fields;
    if (end != ConnectionEnd::NextRequest) response.head += "Connection: close\r\n";
    response.head += "\r\n";
    response.body = std::move(body);
    response.end = end;
    return response;
}

}  // namespace

Route RangeRoute(std::string body, RangeRouteOptions options) {
    return [whole = std::make_shared<const std::string>(std::move(body)),
            options = std::move(options)](const RecordedRequest& request, ConnectionEnd requested) {
        const std::uint64_t size = whole->size();
        std::optional<std::uint64_t> first;
        if (options.ranges == RangeRequests::Honour) first = RequestedStart(request.headers);
        // Past this test a requested start is below size, so substr cannot throw and size - 1
        // cannot wrap. With an empty body even "bytes=0-" ends here.
        if (first && *first >= size) {
            return Respond("416 Range Not Satisfiable",
                           "Content-Range: bytes */" + std::to_string(size) + "\r\n",
                           std::make_shared<const std::string>(), 0, requested);
        }
        const std::uint64_t start = first.value_or(0);
        std::string sent = whole->substr(start);
        // Taken before the cut: "bytes=2-" of ten bytes with a cut after 4 declares 8 and sends 4.
        const std::uint64_t declared = sent.size();
        ConnectionEnd end = requested;
        // A limit at or above the length cuts nothing and keeps the requested connection end.
        if (options.cutAfter && *options.cutAfter < sent.size()) {
            sent.resize(*options.cutAfter);
            end = ConnectionEnd::Close;
        }
        auto bytes = std::make_shared<const std::string>(std::move(sent));
        if (!first) return Respond("200 OK", "", std::move(bytes), declared, end);
        const std::string contentRange =
            options.contentRange.value_or("bytes " + std::to_string(start) + "-" +
                                          std::to_string(size - 1) + "/" + std::to_string(size));
        return Respond("206 Partial Content", "Content-Range: " + contentRange + "\r\n",
                       std::move(bytes), declared, end);
    };
}

}  // namespace testing_internal

void LoopbackContentServer::ServeRanges(std::string path, std::string body,
                                        RangeRouteOptions options) {
    state_->SetRoute(std::move(path),
                     testing_internal::RangeRoute(std::move(body), std::move(options)));
}

}  // namespace testing_support
