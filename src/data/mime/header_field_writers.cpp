/*
 * Writes single header fields by making the calls of the field protocol in their fixed order:
 * StartHeader, then Start, the bytes and Finish on the value, then EndHeader. The forms without
 * offsets forward to the ones with them. If a call throws, the rest is skipped, so the field is
 * left without its EndHeader.
 */
#include "data/mime/header_field_writers.h"

#include "foundation/pipeline/data_filterer.h"

void WriteFilteredHeaderFieldAt(MessageReceiver& receiver, StreamOffset begin,
                                std::string_view name, std::string_view value, DataFilter& filter,
                                StreamOffset end) {
    // StartHeader runs here, as an argument, so the field is open before the filter sends
    // anything.
    DataFilterer filtered(receiver.StartHeader(begin, name), filter);
    filtered.Start();
    filtered.Receive(value.data(), value.data() + value.size());
    // The value must be finished before EndHeader, while its field is still open.
    filtered.Finish();
    receiver.EndHeader(end);
}

void WriteHeaderFieldPiecesAt(MessageReceiver& receiver, StreamOffset begin, std::string_view name,
                              std::span<const std::string_view> pieces, StreamOffset end) {
    DataReceiver& value = receiver.StartHeader(begin, name);
    value.Start();
    // With no pieces the value is still started and finished, which gives a field with an empty
    // value.
    for (std::string_view piece : pieces) value.Receive(piece);
    value.Finish();
    receiver.EndHeader(end);
}

void WriteHeaderField(MessageReceiver& receiver, std::string_view name, std::string_view value) {
    WriteHeaderFieldAt(receiver, 0, name, value, 0);
}

void WriteHeaderFieldNamed(MessageReceiver& receiver, std::string_view name, std::string_view value,
                           DataFilter& filter) {
    WriteFilteredHeaderFieldAt(receiver, 0, name, value, filter, 0);
}

void WriteHeaderFieldPieces(MessageReceiver& receiver, std::string_view name,
                            std::span<const std::string_view> pieces) {
    WriteHeaderFieldPiecesAt(receiver, 0, name, pieces, 0);
}

void WriteHeaderFieldText(MessageReceiver& receiver, std::string_view name,
                          const NamedText& value) {
    WriteHeaderFieldAt(receiver, 0, name, value.view(), 0);
}
