/*
 * Percent-encodes and decodes, both as a stream filter and on whole texts. URLEncoder::Filter
 * copies kept bytes and puts the escape of any other byte into escape_, which WritePending drains;
 * pendingCount_ carries an escape cut by a full output into the next call. The functions on whole
 * texts build on shared escape helpers, and those that take or return UTF-8 add a conversion
 * before encoding or after decoding.
 */
#include "data/codecs/url_codec.h"

#include "foundation/text/escape_codec.h"
#include "foundation/url/url_character_sets.h"
#include "foundation/url/url_encoded_data.h"
#include "foundation/url/url_info.h"
#include "foundation/url/url_path_segment_iterator.h"

// Indexes from the end of escape_: 3 pending bytes start at index 0, 1 pending byte at index 2.
// False means the output filled up first.
bool URLEncoder::WritePending(ByteRange& output) {
    while (pendingCount_ > 0) {
        if (output.IsEmpty()) return false;
        *output.current++ = escape_[escape_.size() - static_cast<std::size_t>(pendingCount_)];
        --pendingCount_;
    }
    return true;
}

void URLEncoder::Filter(ConstByteRange& input, ByteRange& output) {
    // The rest of an earlier escape must go out before more input is read, or the bytes would
    // change order.
    if (!WritePending(output)) return;
    while (!input.IsEmpty() && !output.IsEmpty()) {
        auto byte = static_cast<unsigned char>(*input.current++);
        if (kept_->test(byte)) {
            *output.current++ = static_cast<char>(byte);
            continue;
        }
        escape_ = EscapeOf(byte, EscapeCharacter::Percent);
        pendingCount_ = static_cast<int>(escape_.size());
        if (!WritePending(output)) return;
    }
}

void URLEncoder::Flush(ByteRange& output) { WritePending(output); }

std::string URLDecodeText(const char* begin, const char* end) {
    return Unescape(std::string_view(begin, static_cast<std::size_t>(end - begin)), kURLEscapes);
}

void URLDecodeToVector(std::string_view text, ByteRange& output) {
    URLDecoder decoder;
    ConstByteRange input(text.data(), text.data() + text.size());
    if (!input.IsEmpty()) decoder.Filter(input, output);
    // The end of the text settles an unfinished escape: "a%4" in a range of two bytes leaves "a%"
    // there and ends in DataOverflow.
    decoder.Flush(output);
    // The decoder stops quietly at a full output; the rest of the text would be lost.
    if (!input.IsEmpty() || !decoder.IsFlushed()) throw DataOverflow();
}

std::string URLEncodeText(const char* begin, const char* end, const std::bitset<256>& kept) {
    std::string encoded;
    AppendEscaped(encoded, std::string_view(begin, static_cast<std::size_t>(end - begin)), kept,
                  EscapeCharacter::Percent);
    return encoded;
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
    // Characters the encoding lacks are settled by the action here, before escaping: with
    // Substitute a euro sign in Latin-1 becomes "?" and then "%3f".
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
    // Splitting comes before decoding, so the "%2F" in "x%2Fy" stays inside its segment and comes
    // back as "%2f" instead of turning into a separator.
    for (segments.StartAtFirst(); !segments.IsDone(); segments.Next(), first = false) {
        if (!first) normalized.push_back('/');
        AppendEscaped(normalized, Unescape(segments.Current().Text(), kURLEscapes),
                      GetURLUnreservedCharacterSet(), EscapeCharacter::Percent);
    }
    // Starts from the parsed URL and replaces the path alone, so a query such as "q=a b" keeps its
    // space.
    URLEncodedData composed(info);
    composed.SetPath(normalized);
    return composed.ToText();
}
