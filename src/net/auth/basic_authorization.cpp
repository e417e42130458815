/*
 * Joins user and password with a colon and encodes the pair in one go, so padding can stand only
 * at the end.
 */
#include "net/auth/basic_authorization.h"

#include "data/codecs/base64_codec.h"

std::string MakeBasicAuthorization(std::string_view user, std::string_view password) {
    std::string pair;
    pair.reserve(user.size() + 1 + password.size());
    // The receiver splits at the first colon, so a password may itself contain colons.
    pair.append(user).append(":").append(password);
    return "Basic " + Base64EncodeBytes(pair.data(), pair.data() + pair.size());
}
