#include "data/codecs/url_codec.h"

#include "data/pipeline/data_pipeline.h"
#include "foundation/base/character_class.h"
#include "foundation/url/url_character_sets.h"
#include "foundation/url/url_encoded_data.h"
#include "foundation/url/url_info.h"
#include "foundation/url/url_path_segment_iterator.h"

namespace {

bool IsHexDigit(char c) { return GetAsciiHexDigitSet().Contains(c); }

void Put(ByteRange& output, char c) {
    if (output.IsEmpty()) throw DataOverflow();
    *output.current++ = c;
}

// Runs the filter once over the span into an output of exactly `size` bytes and
// flushes it into what remains.
std::string FilterIntoExactSize(DataFilter& filter, const char* begin, const char* end,
                                std::size_t size) {
    std::string result(size, '\0');
    ByteRange output(result.data(), result.data() + result.size());
    RunDataFilter(filter, begin, end, output);
    while (!filter.IsFlushed()) filter.Flush(output);
    result.resize(static_cast<std::size_t>(output.current - result.data()));
    return result;
}

}  // namespace

bool URLEncoder::WritePending(ByteRange& output) {
    while (pendingCount_ > 0) {
        if (output.IsEmpty()) return false;
        *output.current++ = pending_[2 - pendingCount_];
        --pendingCount_;
    }
    return true;
}

void URLEncoder::Filter(ConstByteRange& input, ByteRange& output) {
    if (!WritePending(output)) return;
    while (!input.IsEmpty() && !output.IsEmpty()) {
        auto byte = static_cast<unsigned char>(*input.current++);
        if (kept_->test(byte)) {
            *output.current++ = static_cast<char>(byte);
            continue;
        }
        *output.current++ = '%';
        pending_[0] = HexDigitChar(byte >> 4);
        pending_[1] = HexDigitChar(byte & 0x0F);
        pendingCount_ = 2;
        if (!WritePending(output)) return;
    }
}

void URLEncoder::Flush(ByteRange& output) { WritePending(output); }

void URLDecoder::Filter(ConstByteRange& input, ByteRange& output) {
    for (;;) {
        switch (state_) {
            case State::kSavedByte:
                if (output.IsEmpty()) return;
                *output.current++ = saved_;
                state_ = State::kPlain;
                break;
            case State::kPlain: {
                if (input.IsEmpty()) return;
                char c = *input.current;
                if (c == '%') {
                    ++input.current;
                    state_ = State::kAfterPercent;
                    break;
                }
                if (output.IsEmpty()) return;
                *output.current++ = c;
                ++input.current;
                break;
            }
            case State::kAfterPercent:
                if (input.IsEmpty()) return;
                if (IsHexDigit(*input.current)) {
                    saved_ = *input.current++;
                    state_ = State::kAfterDigit;
                } else {
                    // Not an escape: the "%" stands for itself and the byte is read again.
                    Put(output, '%');
                    state_ = State::kPlain;
                }
                break;
            case State::kAfterDigit: {
                if (input.IsEmpty()) return;
                if (IsHexDigit(*input.current)) {
                    if (output.IsEmpty()) return;
                    unsigned low = HexDigitValue(*input.current++);
                    *output.current++ = static_cast<char>(HexDigitValue(saved_) << 4 | low);
                    state_ = State::kPlain;
                } else {
                    Put(output, '%');
                    state_ = State::kSavedByte;
                }
                break;
            }
        }
    }
}

void URLDecoder::Flush(ByteRange& output) {
    switch (state_) {
        case State::kPlain:
            return;
        case State::kAfterPercent:
            Put(output, '%');
            break;
        case State::kAfterDigit:
            Put(output, '%');
            Put(output, saved_);
            break;
        case State::kSavedByte:
            Put(output, saved_);
            break;
    }
    state_ = State::kPlain;
}

std::string URLDecodeText(const char* begin, const char* end) {
    URLDecoder decoder;
    return FilterIntoExactSize(decoder, begin, end, static_cast<std::size_t>(end - begin));
}

std::string URLEncodeText(const char* begin, const char* end, const std::bitset<256>& kept) {
    std::size_t size = 0;
    for (const char* p = begin; p != end; ++p)
        size += kept.test(static_cast<unsigned char>(*p)) ? 1 : 3;
    URLEncoder encoder(&kept);
    return FilterIntoExactSize(encoder, begin, end, size);
}

NamedText URLDecodeNamedText(const NamedText& text) {
    const std::string_view bytes = text.view();
    return NamedText(text.Encoding(), URLDecodeText(bytes.data(), bytes.data() + bytes.size()));
}

std::string URLDecodeToUTF8(const char* begin, const char* end,
                            const IANANamedTextEncoding& encoding, InvalidCharacterAction action) {
    return ConvertNamedEncodingToUTF8(encoding, URLDecodeText(begin, end), action);
}

std::string URLEncodeNamedText(std::string_view utf8, const IANANamedTextEncoding& encoding,
                               const std::bitset<256>& kept, InvalidCharacterAction action) {
    const NamedText converted = ConvertUTF8ToNamedEncoding(encoding, utf8, action);
    const std::string_view bytes = converted.view();
    return URLEncodeText(bytes.data(), bytes.data() + bytes.size(), kept);
}

std::string NormalizeURLPathEncoding(std::string_view url) {
    URLInfo info(url);
    if (!info.HasPath()) return std::string(url);
    const std::string_view path = info.GetPath();
    // The iterator skips a leading "/", which the path keeps.
    std::string normalized = path.front() == '/' ? "/" : "";
    URLPathSegmentIterator segments(path);
    bool first = true;
    for (segments.StartAtFirst(); !segments.IsDone(); segments.Next(), first = false) {
        if (!first) normalized.push_back('/');
        const std::string_view segment = segments.Current().Text();
        const std::string decoded = URLDecodeText(segment.data(), segment.data() + segment.size());
        normalized += URLEncodeText(decoded.data(), decoded.data() + decoded.size(),
                                    GetURLUnreservedCharacterSet());
    }
    URLEncodedData composed(info);
    composed.SetPath(normalized);
    return composed.ToText();
}
