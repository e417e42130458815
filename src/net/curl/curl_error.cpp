/*
 * Turns libcurl result codes into exceptions with readable texts. Both constructors look up a
 * fixed text for their code and hand it to one message builder, which adds the error buffer's text
 * when there is some. An easy failure also has its raw buffer text searched for signs of a host
 * name mismatch. CheckMultiCode is the way in for multi calls and throws unless the code is
 * CURLM_OK.
 */
#include "net/curl/curl_error.h"

#include <string>

#include "foundation/base/utf_transcoding.h"
#include "foundation/templates/message_template.h"
#include "foundation/threads/caught_exception.h"

namespace curl {
namespace {

constexpr std::string_view kUnknownError = "Unknown error";
// The last easy code whose libcurl text the messages use.
constexpr std::int32_t kLastKnownEasyCode = 88;

// The code is printed unsigned, so -3 gives "HTTP Error 4294967293".
AutoUString<UTF8> MakeMessage(std::int32_t code, std::string_view error,
                              std::string_view extraText) {
    MakeExceptionTransportable<Error>();
    std::string codeText = std::to_string(static_cast<std::uint32_t>(code));
    if (extraText.empty())
        return FormatText(
            LiteralFormatText("HTTP Error {code}: {error}").Append(codeText).Append(error));
    // The buffer may hold bytes that are not UTF-8, so it is converted before it joins the
    // message.
    AutoUString<UTF8> more = UTF8FromSystemCodePage(extraText);
    return FormatText(LiteralFormatText("HTTP Error {code}: {error}: {more_error}")
                          .Append(codeText)
                          .Append(error)
                          .Append(more));
}

// libcurl's texts when it checks the name itself ("no alternative certificate subject
// name matches target host name 'h'", "certificate subject name 'n' does not match
// target host name 'h'"), and OpenSSL's when it does ("hostname mismatch").
bool TellsHostNameMismatch(std::int32_t code, std::string_view extraText) {
    // The code is tested too, because the same words under another code, such as 6, say nothing
    // about a certificate.
    return code == CURLE_PEER_FAILED_VERIFICATION &&
           (extraText.find("target host name") != std::string_view::npos ||
            extraText.find("hostname mismatch") != std::string_view::npos);
}

}  // namespace

std::string_view EasyCodeText(std::int32_t code) {
    switch (code) {
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_ACCEPT_TIMEOUT:
        case CURLE_HTTP2:
            return kUnknownError;
        case CURLE_PARTIAL_FILE:
            return "An unknown error occurred while transferring data from the server";
        default:
            // Keeps numbers outside 0 to 88 away from the cast and from libcurl: 92 and -3 both
            // give the unknown text.
            if (code < 0 || code > kLastKnownEasyCode) return kUnknownError;
            return curl_easy_strerror(static_cast<CURLcode>(code));
    }
}

std::string_view MultiCodeText(std::int32_t code) {
    switch (code) {
        case CURLM_CALL_MULTI_PERFORM:
            return "Please call curl_multi_perform() soon";
        case CURLM_OK:
            return "No error";
        case CURLM_BAD_HANDLE:
            return "Invalid multi handle";
        case CURLM_BAD_EASY_HANDLE:
            return "Invalid easy handle";
        case CURLM_OUT_OF_MEMORY:
            return "Out of memory";
        case CURLM_INTERNAL_ERROR:
            return "Internal error";
        case CURLM_BAD_SOCKET:
            return "Invalid socket argument";
        case CURLM_UNKNOWN_OPTION:
            return "Unknown option";
        default:
            return kUnknownError;
    }
}

Error::Error(std::int32_t code, std::string_view extraText)
    : ExceptionPL(UTF8Message{MakeMessage(code, EasyCodeText(code), extraText).view()}),
      easyCode_(code),
      hostNameMismatch_(TellsHostNameMismatch(code, extraText)) {}

Error::Error(CURLMcode code)
    : ExceptionPL(UTF8Message{MakeMessage(code, MultiCodeText(code), {}).view()}),
      multiCode_(code) {}

void CheckMultiCode(CURLMcode code) {
    // CURLM_CALL_MULTI_PERFORM (-1) throws as well, so a caller that wants to repeat the call must
    // do so first.
    if (code != CURLM_OK) throw Error(code);
}

}  // namespace curl
