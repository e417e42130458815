#include "net/requester/server_verification.h"

#include "foundation/templates/message_template.h"
#include "foundation/url/url_info.h"
#include "net/requester/https_fallback.h"

std::optional<std::string> DescribeServerVerificationFailure(const curl::Error& error,
                                                             std::string_view url) {
    if (!IsVerificationFailure(error.GetEasyCode())) return std::nullopt;
    if (error.IsHostNameMismatch()) {
        // A CA file cannot mend this: the server must present a certificate for the
        // name, or the tool be given the name the certificate is for.
        return std::string(
            FormatText(LiteralFormatText("The server's certificate is for another host name: it "
                                         "does not name {host}, the host the tool asked for.")
                           .Append(URLInfo(url).GetHostName()))
                .view());
    }
    return std::string(
        "The server's certificate is not trusted: -cacert FILE names the file of CA "
        "certificates (PEM) that it chains to.");
}
