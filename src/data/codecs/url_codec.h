#pragma once
// Percent-encoding of URL texts. URLEncoder keeps the bytes of a given set and writes
// every other byte as "%" and two lower-case hex digits; URLDecoder undoes escapes and
// lets malformed ones ("%zz", a trailing "%4") through literally, "+" included. Both
// keep their state between Filter calls; a filter serves one stream on one thread. The
// functions on whole texts are pure; any thread.

#include <array>
#include <bitset>
#include <string>
#include <string_view>

#include "data/codecs/escape_decoder.h"
#include "foundation/charset/character_set_conversion.h"
#include "foundation/pipeline/byte_pipeline.h"

class URLEncoder : public DataFilter {
public:
    // The set (such as those of foundation/url/url_character_sets.h) is not copied and must
    // outlive the encoder.
    explicit URLEncoder(const std::bitset<256>* kept) : kept_(kept) {}
    void Filter(ConstByteRange& input, ByteRange& output) override;
    bool IsFlushed() override { return pendingCount_ == 0; }
    // Writes the pending digits of an escape as far as the output has room.
    void Flush(ByteRange& output) override;

private:
    bool WritePending(ByteRange& output);

    const std::bitset<256>* kept_;
    std::array<char, 3> escape_ = {};
    int pendingCount_ = 0;  // the last bytes of escape_ still to write
};

// Throws DataOverflow when the literal "%" of a malformed escape meets a full output.
class URLDecoder : public EscapeDecoder {
public:
    URLDecoder() : EscapeDecoder(kURLEscapes) {}
};

// Decodes the whole span; the result is not checked to be UTF-8.
std::string URLDecodeText(const char* begin, const char* end);
// Decodes the text into the caller's range and advances its start past the decoded
// bytes. Throws DataOverflow when they do not all fit; the range then holds those that
// did.
void URLDecodeToVector(std::string_view text, ByteRange& output);
// Encodes the whole span keeping the bytes of `kept`.
std::string URLEncodeText(const char* begin, const char* end, const std::bitset<256>& kept);
// Decodes the bytes of a text in a named encoding; the result keeps its encoding.
NamedText URLDecodeNamedText(const NamedText& text);
// Decodes, then converts the bytes from the named encoding to UTF-8.
std::string URLDecodeToUTF8(const char* begin, const char* end,
                            const IANANamedTextEncoding& encoding, InvalidCharacterAction action);
// Converts UTF-8 text to the named encoding, then encodes the bytes keeping `kept`.
std::string URLEncodeNamedText(std::string_view utf8, const IANANamedTextEncoding& encoding,
                               const std::bitset<256>& kept, InvalidCharacterAction action);

// The URL with every path segment percent-encoded one canonical way: decoded, then
// encoded keeping only the unreserved characters (so escapes come out in lower case and
// escaped unreserved characters plain). A text without a path comes back unchanged.
std::string NormalizeURLPathEncoding(std::string_view url);
