/*
 * Drives the receivers in the order they expect: status, headers, body, finish. Views are turned
 * into streams here, and a header block is parsed on its way through.
 */
#include "net/http/http_pumps.h"

#include <string>

#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "net/http/http_header_parsers.h"

void SendHeader(HTTPRequestReceiver& receiver, std::string_view name, std::string_view value) {
    ReceiveAllData(receiver.StartHeader(name), value);
    receiver.EndHeader();
}

void SendHeaderMap(HTTPRequestReceiver& receiver, const HTTPHeaderMap& headers) {
    for (const auto& [name, values] : headers.GetEntries())
        for (const std::string& value : values) SendHeader(receiver, name, value);
}

void SendHeadersToResponse(HTTPResponseReceiver& receiver, std::string_view headerBlock) {
    // Built from the far end: the line maker feeds the header maker, which feeds fields, so each
    // must be declared after its target.
    HeadersToResponse fields(receiver);
    HeaderMaker headerMaker;
    headerMaker.Connect(fields);
    LineMaker lines(headerMaker);
    ReceiveAllData(lines, headerBlock);
}

void ReceiveHTTPResponse(HTTPResponseReader& reader, HTTPResponseReceiver& receiver) {
    // Copied because the view may point into the reader, which is called again before the reason
    // is used.
    std::string reason(reader.GetReasonPhrase());
    std::uint32_t code = reader.GetStatusCode();
    receiver.ReceiveStatus(static_cast<std::int32_t>(code), reason);
    SendHeadersToResponse(receiver, reader.GetHeaders());
    PumpReaderToReceiver(reader.GetBody(), receiver.StartBody(), kResponseBlockSize);
    receiver.Finish();
}
