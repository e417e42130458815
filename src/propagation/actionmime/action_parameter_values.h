#pragma once
// The values of "action-parameter" header fields: "\"name\"=\"value\"" for a plain
// parameter and "\"name\"=secure \"base64\"" for an encrypted one. Names and values are
// converted from UTF-8 into the message encoding and percent-encoded (lower-case hex)
// keeping only printable ASCII other than '%', '"' and '=', so that a reader can split
// the value at its quotes and its "=" in one way only. A character the encoding cannot
// hold throws CharacterSetResult; the cipher's failures pass through. Pure; any thread.

#include <string>
#include <string_view>

#include "crypto/ciphers/encrypt_bytes.h"
#include "foundation/text/iana_named_text_encoding.h"

[[nodiscard]] std::string EncodeActionParameterText(std::string_view utf8,
                                                    const IANANamedTextEncoding& encoding);

// Both parts are taken as they are, already encoded.
[[nodiscard]] std::string MakeActionParameterValue(std::string_view encodedName,
                                                   std::string_view encodedValue);

// The value converted into the message encoding, encrypted with `cipher` and written in
// base64 after the encoded name.
[[nodiscard]] std::string MakeSecureActionParameterValue(std::string_view utf8Name,
                                                         std::string_view utf8Value,
                                                         const IANANamedTextEncoding& encoding,
                                                         const CipherParameters& cipher);
