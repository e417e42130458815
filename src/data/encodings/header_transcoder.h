#pragma once
// HeaderTranscoder<UTF8> turns a raw header value into one UTF-8 text: plain bytes are
// taken as ISO-8859-1 and encoded words are converted from their own charset (UTF-8,
// ISO-8859-1 or US-ASCII; any other raises EncodingUnknownToSimpleIANATranscoder and
// ends the decoding with part of the text delivered). The output receiver is not owned;
// it gets one Start, the text of all runs in order, and one Finish.

#include <string_view>

#include "data/encodings/stream_transcoder.h"
#include "data/encodings/text_header_decoder.h"
#include "foundation/charset/text_encoding_data_labeller.h"
#include "foundation/text/iana_named_text_encoding.h"
#include "foundation/text/ustring_builder.h"

// Passes text on to its target, but not the Start and Finish of each run.
template <typename E>
class UTextConcatenator : public UTextReceiver<E> {
public:
    using View = typename UTextReceiver<E>::View;
    void SetTarget(UTextReceiver<E>* target) { target_ = target; }
    void Receive(View text) override {
        if (target_ != nullptr) target_->Receive(text);
    }

private:
    UTextReceiver<E>* target_ = nullptr;
};

template <typename E>
class HeaderTranscoder;

template <>
class HeaderTranscoder<UTF8> : public MulticharsetTextReceiver {
public:
    HeaderTranscoder();
    HeaderTranscoder(const HeaderTranscoder&) = delete;
    HeaderTranscoder& operator=(const HeaderTranscoder&) = delete;

    // Returns the receiver into which the raw header value is fed.
    DataReceiver& Connect(UTextReceiver<UTF8>& output);

    void Start() override;
    DataReceiver& StartText() override;
    DataReceiver& StartCharsetText(std::string_view charset) override;
    void Finish() override;

private:
    IANANamedTextEncoding defaultCharset_;
    UTextReceiver<UTF8>* output_ = nullptr;
    TextHeaderDecoder decoder_;
    UTextConcatenator<UTF8> concatenator_;
    StreamTranscoder<UTF8, IANANamedTextEncoding> transcoder_{concatenator_};
    TextEncodingDataLabeller<IANANamedTextEncoding> labeller_{transcoder_};
};
