#pragma once
// The forms in which the action documents carry text in header fields, each written as
// one whole field into a MessageReceiver (within the header block the caller has open).
// Texts are given in UTF-8. Throws CharacterSetResult for a text the target encoding
// cannot hold; whatever the receiver throws passes through. Stateless; any thread.

#include <string>
#include <string_view>

#include "data/mime/message_receiver.h"
#include "foundation/text/iana_named_text_encoding.h"
#include "foundation/time/date_time.h"

// The text in the deployment encoding with every byte other than an ASCII letter, a
// digit, the blank and "-" written as "%" and two lower-case hexadecimal digits.
[[nodiscard]] std::string URLEncodeHeaderText(std::string_view utf8);

// "1" or "0": a flag as the header fields carry it.
[[nodiscard]] std::string_view FlagHeaderText(bool value);

// The text converted into the message encoding.
void WriteEncodedHeaderField(MessageReceiver& receiver, std::string_view name,
                             std::string_view utf8, const IANANamedTextEncoding& messageEncoding);
// The text in its URL-encoded form.
void WriteURLEncodedHeaderField(MessageReceiver& receiver, std::string_view name,
                                std::string_view utf8);
// "Mon, 06 May 2024 07:08:09": the date and the time of day as the value shows them,
// without a zone.
void WriteDateTimeHeaderField(MessageReceiver& receiver, std::string_view name,
                              const DateTime& value);
