/*
 * Builds the message of an unexpected answer and keeps the code and the uncut reason beside it for
 * the catcher.
 */
#include "net/http/unexpected_http_response.h"

#include "foundation/templates/message_template.h"
#include "foundation/text/outside_text.h"
#include "foundation/threads/caught_exception.h"

namespace {

AutoUString<UTF8> MakeMessage(std::int32_t statusCode, std::string_view reasonPhrase) {
    // Called while the message is made, hence before an exception built from code and reason can
    // be thrown.
    MakeExceptionTransportable<UnexpectedHTTPResponse>();
    return FormatText(LiteralFormatText("Unexpected HTTP response: {statusCode} {reasonPhrase}")
                          .Append(std::to_string(static_cast<std::uint32_t>(statusCode)))
                          .Append(QuoteOutsideText(reasonPhrase)));
}

}  // namespace

UnexpectedHTTPResponse::UnexpectedHTTPResponse(std::int32_t statusCode,
                                               std::string_view reasonPhrase)
    : ExceptionPL(UTF8Message{MakeMessage(statusCode, reasonPhrase).view()}),
      statusCode_(statusCode),
      reasonPhrase_(reasonPhrase) {}
