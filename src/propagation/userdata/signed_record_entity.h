#pragma once
// Receives the signed content of a row's signed data as a MIME entity and keeps its
// body: decoded when the Content-Transfer-Encoding is base64, else the body's bytes
// with CR LF line ends. Holds what it received until the next Start; one thread.

#include <string>
#include <string_view>

#include "data/mime/line_flattener.h"
#include "data/mime/message_receiver.h"
#include "data/pipeline/data_appenders.h"

class SignedRecordEntity : public MessageReceiver {
public:
    void Start(StreamOffset offset) override;
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override;
    void EndHeader(StreamOffset) override {}
    LineReceiver& StartBody(StreamOffset offset) override;
    void Finish(StreamOffset) override {}

    // The record's bytes.
    [[nodiscard]] std::string Record() const;

private:
    std::string transferEncoding_;
    std::string body_;
    StringReceiver transferEncodingReceiver_{transferEncoding_};
    StringReceiver bodyReceiver_{body_};
    LineFlattener bodyLines_{"\r\n", bodyReceiver_};
};
