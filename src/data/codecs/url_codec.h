#pragma once
// Percent-encoding of URL texts. URLEncoder keeps the bytes of a given set and writes
// every other byte as "%" and two lower-case hex digits; URLDecoder undoes escapes and
// lets malformed ones ("%zz", a trailing "%4") through literally, "+" included. Both
// keep their state between Filter calls; a filter serves one stream on one thread.

#include <bitset>
#include <string>
#include <string_view>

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
    char pending_[2] = {};
    int pendingCount_ = 0;
};

class URLDecoder : public DataFilter {
public:
    // Throws DataOverflow when the literal "%" of a malformed escape meets a full output.
    void Filter(ConstByteRange& input, ByteRange& output) override;
    bool IsFlushed() override { return state_ == State::kPlain; }
    // Writes what an unfinished escape held back ("%", "%" and its digit).
    void Flush(ByteRange& output) override;

private:
    enum class State { kPlain, kAfterPercent, kAfterDigit, kSavedByte };
    State state_ = State::kPlain;
    char saved_ = 0;
};

// Decodes the whole span with the decoder flushed at its end; the result is not checked
// to be UTF-8.
std::string URLDecodeText(const char* begin, const char* end);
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
