#include "data/codecs/url_decoding.h"

#include "data/codecs/url_codec.h"

void URLDecodeToVector(std::string_view text, ByteRange& output) {
    URLDecoder decoder;
    ConstByteRange input(text.data(), text.data() + text.size());
    if (!input.IsEmpty()) decoder.Filter(input, output);
    // The decoder stops quietly at a full output; the rest of the text would be lost.
    if (!input.IsEmpty()) throw DataOverflow();
    while (!decoder.IsFlushed()) decoder.Flush(output);
}

std::string URLDecodeToText(std::string_view text) {
    return URLDecodeText(text.data(), text.data() + text.size());
}
