#pragma once
// TextEncodingDataLabeller: a DataReceiver that hands the bytes it receives, unchanged,
// to a text receiver as text in the encoding it was given, so that a byte stream of a
// known charset can feed text consumers. The downstream receiver is not owned and must
// outlive the stream; the owner sets the encoding before Start. One thread at a time.

#include <cstddef>
#include <utility>

#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/text/ustring_builder.h"

template <typename E>
class TextEncodingDataLabeller : public DataReceiver {
public:
    using DataReceiver::Receive;

    explicit TextEncodingDataLabeller(UTextReceiver<E>& downstream, E encoding = E{})
        : downstream_(&downstream), encoding_(std::move(encoding)) {}

    void SetEncoding(E encoding) { encoding_ = std::move(encoding); }

    void Start() override { downstream_->Start(encoding_); }
    void Receive(const char* begin, const char* end) override {
        if (end > begin) {
            downstream_->Receive(
                typename UTextReceiver<E>::View(begin, static_cast<std::size_t>(end - begin)));
        }
    }
    void Finish() override { downstream_->Finish(); }

private:
    UTextReceiver<E>* downstream_;
    E encoding_;
};
