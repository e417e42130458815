/*
 * Collects one request from the callbacks Beast makes while it parses: the request line, then the
 * header fields, then the body in as many pieces as arrive. The text is copied at once, because
 * the views point into the parser's input and are not valid after the callback.
 */
#include "testing/recording_request_parser.h"

#include <limits>

namespace testing_support::testing_internal {

namespace {

// 65536 bytes; a longer header section makes the parser report an error.
constexpr std::uint32_t kHeaderLimit = 64 * 1024;

std::string Copy(boost::beast::string_view text) { return {text.data(), text.size()}; }

}  // namespace

RecordingRequestParser::RecordingRequestParser(std::uint64_t connection) {
    request_.connection = connection;
    // No limit; Boost 1.74 takes boost::none itself for "exceeded".
    body_limit(std::numeric_limits<std::uint64_t>::max());
    header_limit(kHeaderLimit);
}

void RecordingRequestParser::on_request_impl(boost::beast::http::verb, string_view method,
                                             string_view target, int version, error_code&) {
    request_.method = Copy(method);
    request_.target = Copy(target);
    request_.version = static_cast<unsigned>(version);
}

void RecordingRequestParser::on_field_impl(boost::beast::http::field, string_view name,
                                           string_view value, error_code&) {
    request_.headers.push_back({Copy(name), Copy(value)});
}

// The returned count tells Beast how much was consumed; less than the full size would leave bytes
// to be offered again.
std::size_t RecordingRequestParser::on_body_impl(string_view body, error_code&) {
    request_.body.append(body.data(), body.size());
    return body.size();
}

std::size_t RecordingRequestParser::on_chunk_body_impl(std::uint64_t, string_view body,
                                                       error_code&) {
    request_.body.append(body.data(), body.size());
    return body.size();
}

}  // namespace testing_support::testing_internal
