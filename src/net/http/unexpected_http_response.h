#pragma once
// An HTTP answer other than the 200 the caller needed: "Unexpected HTTP response:
// {code} {reason}", the code in unsigned decimal and the server's reason quoted as
// outside text (QuoteOutsideText). The catcher reads code and the whole reason.
// Copyable and transportable between threads.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

class UnexpectedHTTPResponse : public ExceptionPL {
public:
    UnexpectedHTTPResponse(std::int32_t statusCode, std::string_view reasonPhrase);

    std::int32_t GetStatusCode() const { return statusCode_; }
    const std::string& GetReasonPhrase() const { return reasonPhrase_; }

private:
    std::int32_t statusCode_;
    std::string reasonPhrase_;
};
