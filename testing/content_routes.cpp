/*
 * Builds routes: functions that turn a recorded request into a planned response, with its head,
 * its body and the way the connection ends. The route builders capture their options and content,
 * and on each request hand them to Plan, which writes the head and lets EndOf settle the ending.
 * Nothing is sent here; a stall or an early close is only described, by a declared length larger
 * than the planned bytes together with an ending. Fixed bodies sit behind shared pointers, so
 * repeated requests reuse the same bytes.
 */
#include "testing/content_routes.h"

#include <boost/beast/http/status.hpp>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "foundation/text/ascii_case.h"
#include "foundation/text/text_operations.h"
#include "testing/gzip_compress.h"

namespace testing_support::testing_internal {

namespace http = boost::beast::http;

namespace {

using SharedBytes = std::shared_ptr<const std::string>;

// What a route adds to its ResponseOptions. Left at its defaults it plans an empty body with
// Content-Length 0, as RedirectRoute does.
struct BodyPlan {
    SharedBytes body{};
    // Bytes that are only counted here, not stored; they add to the length of body.
    std::uint64_t generatedSize = 0;
    // The Content-Length sent when it is not the length of what follows the head.
    std::optional<std::uint64_t> declaredLength{};
    // NextRequest means that the route has no ending of its own, so EndOf looks further.
    ConnectionEnd routeEnd = ConnectionEnd::NextRequest;
};

// The reason phrase comes from Boost.Beast: 404 gives "HTTP/1.1 404 Not Found" and the line end.
std::string StatusLine(unsigned status) {
    const auto reason = http::obsolete_reason(http::int_to_status(status));
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason.data(), reason.size()) +
           "\r\n";
}

// A route's own ending wins; otherwise recording the client's later bytes holds the
// connection, and otherwise the client's wish decides.
ConnectionEnd EndOf(ConnectionEnd routeEnd, ClientBytesAfterHead afterHead,
                    ConnectionEnd requested) {
    // So a CloseEarlyRoute still closes when its options ask to record the client's later bytes.
    if (routeEnd != ConnectionEnd::NextRequest) return routeEnd;
    if (afterHead == ClientBytesAfterHead::Record) return ConnectionEnd::WaitForClientClose;
    return requested;
}

PlannedResponse Plan(const ResponseOptions& options, BodyPlan plan, ConnectionEnd requested) {
    PlannedResponse response;
    // Settled first, because the Connection header below depends on it.
    response.end = EndOf(plan.routeEnd, options.afterHead, requested);
    response.afterHead = options.afterHead;
    response.delay = options.delay;
    response.head = StatusLine(options.status);
    if (!options.contentType.empty()) {
        response.head += "Content-Type: " + options.contentType + "\r\n";
    }
    const std::uint64_t bodySize = plan.body ? plan.body->size() : 0;
    // For StallRoute(100, 10) the header says 100 while generatedSize is 10; without a declared
    // length the two would agree.
    const std::uint64_t length = plan.declaredLength.value_or(bodySize + plan.generatedSize);
    response.head += "Content-Length: " + std::to_string(length) + "\r\n";
    // Written as given after the fields above, so a name already used there appears twice.
    for (const HeaderField& field : options.extraHeaders) {
        response.head += field.name + ": " + field.value + "\r\n";
    }
    if (response.end != ConnectionEnd::NextRequest) response.head += "Connection: close\r\n";
    response.head += "\r\n";
    response.body = std::move(plan.body);
    response.generatedSize = plan.generatedSize;
    return response;
}

// "0", "0.", "0.000": a quality of zero, which refuses the coding.
bool IsZeroQuality(std::string_view value) {
    // "0.5" is not zero, because the search finds the 5; an empty value is not zero either.
    return !value.empty() && value.front() == '0' &&
           value.find_first_not_of("0.") == std::string_view::npos;
}

// Judges one element of the header: "gzip" and "gzip;q=0.5" accept, "gzip;q=0" and "br" do not,
// and "*" counts as gzip.
bool CodingAcceptsGzip(std::string_view element) {
    // Empty pieces are kept so that the first part is the coding even when it is missing: ";q=1"
    // has an empty coding, which is refused, rather than "q=1".
    const std::vector<std::string_view> parts =
        SplitText(element, ";", PieceTrimming::Whitespace, EmptyPieces::Keep);
    const std::string_view coding = parts.front();
    if (!EqualIgnoringCase(coding, "gzip") && !EqualIgnoringCase(coding, "x-gzip") &&
        coding != "*") {
        return false;
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string_view parameter = parts[i];
        // The size test passes over a bare "q=" with no value. Parameters other than q have no
        // effect.
        if (parameter.size() > 2 && EqualIgnoringCase(parameter.substr(0, 2), "q=") &&
            IsZeroQuality(TrimWhitespace(parameter.substr(2)))) {
            return false;
        }
    }
    return true;
}

// A stall or an early close that sent the whole declared body would be neither.
void RequireShortBody(std::uint64_t declaredLength, std::uint64_t sent) {
    // Equal counts are refused too: 10 bytes sent of 10 declared would be a complete response.
    if (sent >= declaredLength) {
        throw std::invalid_argument("the bytes sent must be fewer than the declared length");
    }
}

}  // namespace

// One accepting element in any Accept-Encoding field is enough; without such a field the answer is
// no.
bool AcceptsGzip(const HeaderFields& headers) {
    for (const HeaderField& field : headers) {
        if (!EqualIgnoringCase(field.name, "Accept-Encoding")) continue;
        for (const std::string_view element :
             SplitText(field.value, ",", PieceTrimming::Whitespace, EmptyPieces::Drop)) {
            if (CodingAcceptsGzip(element)) return true;
        }
    }
    return false;
}

Route BytesRoute(std::string body, ResponseOptions options) {
    // The body moves into shared storage once, so copies of the route and its responses refer to
    // the same string.
    return [body = std::make_shared<const std::string>(std::move(body)),
            options = std::move(options)](const RecordedRequest&, ConnectionEnd requested) {
        return Plan(options, {.body = body}, requested);
    };
}

// Only the size is captured, so a very large body takes no memory in the route.
Route GeneratedRoute(std::uint64_t size, ResponseOptions options) {
    return [size, options = std::move(options)](const RecordedRequest&, ConnectionEnd requested) {
        return Plan(options, {.generatedSize = size}, requested);
    };
}

Route GzipRoute(std::string body, ResponseOptions options) {
    // Compressed once here rather than per request.
    auto compressed = std::make_shared<const std::string>(GzipCompress(body));
    // Copied before the capture below moves options away. Only this copy gets the Content-Encoding
    // field, so the uncompressed answer goes out without it.
    ResponseOptions gzipOptions = options;
    gzipOptions.extraHeaders.push_back({"Content-Encoding", "gzip"});
    return [identity = std::make_shared<const std::string>(std::move(body)), compressed,
            options = std::move(options), gzipOptions = std::move(gzipOptions)](
               const RecordedRequest& request, ConnectionEnd requested) {
        // Chosen anew for each request, so one route can serve clients with and without gzip.
        if (AcceptsGzip(request.headers)) return Plan(gzipOptions, {.body = compressed}, requested);
        return Plan(options, {.body = identity}, requested);
    };
}

Route RedirectRoute(std::string location) {
    ResponseOptions options{
        .status = 301, .contentType = "", .extraHeaders = {{"Location", location}}};
    return [options = std::move(options)](const RecordedRequest&, ConnectionEnd requested) {
        return Plan(options, {}, requested);
    };
}

Route StallRoute(std::uint64_t declaredLength, std::uint64_t sentBeforeStall,
                 ResponseOptions options) {
    // Checked while the route is being built, so a bad pair of numbers throws at the caller and
    // not when a request arrives.
    RequireShortBody(declaredLength, sentBeforeStall);
    // Captures by value, because the route outlives this call and its parameters.
    return [=](const RecordedRequest&, ConnectionEnd requested) {
        return Plan(options,
                    {.generatedSize = sentBeforeStall,
                     .declaredLength = declaredLength,
                     .routeEnd = ConnectionEnd::WaitForClientClose},
                    requested);
    };
}

// Differs from StallRoute in the ending alone: the plan asks for a close after the short body
// instead of waiting for the client to close.
Route CloseEarlyRoute(std::uint64_t declaredLength, std::uint64_t sentBeforeClose,
                      ResponseOptions options) {
    RequireShortBody(declaredLength, sentBeforeClose);
    return [=](const RecordedRequest&, ConnectionEnd requested) {
        return Plan(options,
                    {.generatedSize = sentBeforeClose,
                     .declaredLength = declaredLength,
                     .routeEnd = ConnectionEnd::Close},
                    requested);
    };
}

Route EchoRoute() {
    return [](const RecordedRequest& request, ConnectionEnd requested) {
        // The version is held as one number: 11 gives 11 / 10 = 1 and 11 % 10 = 1, written as
        // "1.1".
        std::string echoed = request.method + " " + request.target + " HTTP/" +
                             std::to_string(request.version / 10) + "." +
                             std::to_string(request.version % 10) + "\r\n";
        for (const HeaderField& field : request.headers) {
            echoed += field.name + ": " + field.value + "\r\n";
        }
        // The empty line parts the header fields from the body, as in the request itself. This
        // body depends on the request, so it is built each time.
        echoed += "\r\n" + request.body;
        const ResponseOptions options{.contentType = "message/http"};
        return Plan(options, {.body = std::make_shared<const std::string>(std::move(echoed))},
                    requested);
    };
}

PlannedResponse NotFoundResponse(ConnectionEnd requested) {
    // Built on the first call and shared by all later ones; C++ makes this initialisation safe
    // between threads.
    static const auto body = std::make_shared<const std::string>("404 Not Found");
    return Plan({.status = 404, .contentType = "text/plain"}, {.body = body}, requested);
}

}  // namespace testing_support::testing_internal
