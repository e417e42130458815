#pragma once
// An HTTP request parser that fills a RecordedRequest: the request line, every header
// field in the order and spelling received (Beast's own message groups repeated names)
// and the body, chunked transfer coding removed. No body limit. One request per parser.

#include <boost/beast/http/basic_parser.hpp>

#include "testing/recorded_request.h"

namespace testing_support::testing_internal {

class RecordingRequestParser : public boost::beast::http::basic_parser<true> {
public:
    explicit RecordingRequestParser(std::uint64_t connection);

    // The request read so far; whole once is_done().
    RecordedRequest& Request() { return request_; }

private:
    using string_view = boost::beast::string_view;
    using error_code = boost::beast::error_code;

    void on_request_impl(boost::beast::http::verb, string_view method, string_view target,
                         int version, error_code&) override;
    void on_response_impl(int, string_view, int, error_code&) override {}
    void on_field_impl(boost::beast::http::field, string_view name, string_view value,
                       error_code&) override;
    void on_header_impl(error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
    std::size_t on_body_impl(string_view body, error_code&) override;
    void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code&) override;
    void on_finish_impl(error_code&) override {}

    RecordedRequest request_;
};

}  // namespace testing_support::testing_internal
