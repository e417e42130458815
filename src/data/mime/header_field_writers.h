#pragma once
// Writers of one MIME header field into a MessageReceiver: StartHeader, the value as
// one whole stream on the returned receiver, EndHeader. The forms without offsets use
// 0 for both. The filter and the receiver are not owned; whatever they throw passes
// through. WriteHeaderFieldAt itself lives beside MessageReceiver.

#include <span>
#include <string_view>

#include "data/mime/message_receiver.h"
#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/text/iana_named_text_encoding.h"

// The value runs through the filter in front of the field's value receiver.
void WriteFilteredHeaderFieldAt(MessageReceiver& receiver, StreamOffset begin,
                                std::string_view name, std::string_view value, DataFilter& filter,
                                StreamOffset end);
// The pieces go on in order within one Start and Finish of the value.
void WriteHeaderFieldPiecesAt(MessageReceiver& receiver, StreamOffset begin, std::string_view name,
                              std::span<const std::string_view> pieces, StreamOffset end);

void WriteHeaderField(MessageReceiver& receiver, std::string_view name, std::string_view value);
void WriteHeaderFieldNamed(MessageReceiver& receiver, std::string_view name, std::string_view value,
                           DataFilter& filter);
void WriteHeaderFieldPieces(MessageReceiver& receiver, std::string_view name,
                            std::span<const std::string_view> pieces);
// The value's bytes as they are held, in their own character set.
void WriteHeaderFieldText(MessageReceiver& receiver, std::string_view name, const NamedText& value);
