/*
 * Supplies the discarding receivers that let IgnoreMessageReceiver accept values and bodies, and a
 * helper that sends one complete header field in the order the interface demands.
 */
#include "data/mime/message_receiver.h"

#include "data/pipeline/data_pipeline.h"

DataReceiver& IgnoreMessageReceiver::StartHeader(StreamOffset, std::string_view) {
    return GetIgnoreDataReceiver();
}

LineReceiver& IgnoreMessageReceiver::StartBody(StreamOffset) { return GetIgnoreLineReceiver(); }

// The value travels as one piece between Start and Finish, and EndHeader comes only after the
// value receiver has finished.
void WriteHeaderFieldAt(MessageReceiver& receiver, StreamOffset begin, std::string_view name,
                        std::string_view value, StreamOffset end) {
    DataReceiver& valueReceiver = receiver.StartHeader(begin, name);
    valueReceiver.Start();
    valueReceiver.Receive(value);
    valueReceiver.Finish();
    receiver.EndHeader(end);
}
