/*
 * Decodes a header through a chain: decoder_ calls StartText or StartCharsetText for a run, and
 * the run's bytes pass through labeller_, transcoder_ and concatenator_ to the output. Connect
 * must come first, because Start and Finish use output_.
 */
#include "data/encodings/header_transcoder.h"

HeaderTranscoder<UTF8>::HeaderTranscoder() { decoder_.Connect(*this); }

DataReceiver& HeaderTranscoder<UTF8>::Connect(UTextReceiver<UTF8>& output) {
    defaultCharset_ = IANANamedTextEncoding("iso-8859-1");
    output_ = &output;
    decoder_.Connect(*this);
    return decoder_;
}

void HeaderTranscoder<UTF8>::Start() {
    concatenator_.SetTarget(output_);
    output_->Start(UTF8{});
}

DataReceiver& HeaderTranscoder<UTF8>::StartText() {
    labeller_.SetEncoding(defaultCharset_);
    return labeller_;
}

DataReceiver& HeaderTranscoder<UTF8>::StartCharsetText(std::string_view charset) {
    labeller_.SetEncoding(IANANamedTextEncoding(charset));
    return labeller_;
}

void HeaderTranscoder<UTF8>::Finish() {
    output_->Finish();
    // Detached, the concatenator drops later text.
    concatenator_.SetTarget(nullptr);
}
