/*
 * Brings up the crypto library, then the signed charset reader, then libcurl, turning a libcurl
 * failure into an exception with curl's own reason.
 */
#include "tool/startup/library_startup.h"

#include <curl/curl.h>

#include <mutex>

#include "crypto/masthead/signed_masthead_charset.h"
#include "crypto/startup/crypto_startup.h"
#include "data/settings/deployment_encoding.h"
#include "foundation/templates/message_template.h"

void StartCryptoLibraries(CryptoMode mode) {
    InitializeCrypto(mode);
    // From now on the deployment encoding trusts only a masthead whose signature verifies.
    SetSignedMastheadCharsetReader(&ReadSignedMastheadCharset);
    static std::once_flag curlStarted;
    // If the lambda throws, the flag stays unset and a later call tries curl_global_init again;
    // once it has succeeded, later calls skip it.
    std::call_once(curlStarted, [] {
        if (const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
            throw CurlGlobalInitFailed(
                UTF8Message{FormatText(LiteralFormatText("libcurl failed to initialise: {reason}")
                                           .Append(std::string_view(curl_easy_strerror(code))))
                                .view()});
        }
    });
}
