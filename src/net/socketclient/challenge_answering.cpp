/*
 * Declines every challenge by returning false, leaving the answer string and the settings
 * unchanged.
 */
#include "net/socketclient/challenge_answering.h"

bool AnswerAuthenticationChallenge(std::string_view, std::string_view, std::string_view,
                                   AutoUString<UTF8>&, AuthenticationAttempt, std::uint32_t,
                                   HttpConnectionSettings&) {
    return false;
}
