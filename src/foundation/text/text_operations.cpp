/*
 * Implements searching, building, splitting, trimming, erasing and counting on byte ranges and
 * UTF-16 ranges. Functions that make a new text feed pieces to a UStringBuilder in the order
 * Start, Receive, Finish, TakeText. Splitting and trimming only narrow views, so their results are
 * valid no longer than the input's bytes. UTF-8 characters are measured from the lead byte alone,
 * through one shared step function.
 */
#include "foundation/text/text_operations.h"

#include <cstring>
#include <stdexcept>

#include "foundation/base/character_class.h"
#include "foundation/text/ustring_builder.h"

namespace {

template <typename Unit>
std::size_t FindIn(std::basic_string_view<Unit> text, std::basic_string_view<Unit> pattern) {
    // The standard find would answer 0 for an empty pattern; here it counts as not found.
    if (pattern.empty()) return text.size();
    std::size_t found = text.find(pattern);
    return found == std::basic_string_view<Unit>::npos ? text.size() : found;
}

template <typename E>
AutoUString<E> Concat(typename AutoUString<E>::View a, typename AutoUString<E>::View b) {
    UStringBuilder<E> builder(a.size() + b.size());
    builder.Start(E{});
    builder.Receive(a);
    builder.Receive(b);
    builder.Finish();
    return builder.TakeText();
}

// Bytes 0xC3, 0xE2 and 0xF0 give steps of 2, 3 and 4. A stray continuation byte such as 0x80 is
// taken as a lead and also steps by 2, so malformed text still moves forward.
std::size_t UTF8Step(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

}  // namespace

std::size_t FindTextRange(std::string_view text, std::string_view pattern) {
    return FindIn(text, pattern);
}

std::size_t FindTextRange(std::u16string_view text, std::u16string_view pattern) {
    return FindIn(text, pattern);
}

AutoUString<UTF8> ConcatSpans(std::string_view a, std::string_view b) { return Concat<UTF8>(a, b); }

AutoUString<UTF16> ConcatSpans(std::u16string_view a, std::u16string_view b) {
    return Concat<UTF16>(a, b);
}

AutoUString<UTF8> JoinSpans(const std::vector<AutoUString<UTF8>>& texts,
                            std::string_view separator) {
    // Without this return, size() - 1 would wrap around below for an empty list.
    if (texts.empty()) return AutoUString<UTF8>();
    // Three one-byte texts joined by a two-byte separator need 2 * 2 + 3 = 7 bytes.
    std::size_t total = separator.size() * (texts.size() - 1);
    for (const AutoUString<UTF8>& text : texts) total += text.Length();
    UStringBuilder<UTF8> builder(total);
    builder.Start();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i != 0) builder.Receive(separator);
        builder.Receive(texts[i].view());
    }
    builder.Finish();
    return builder.TakeText();
}

AutoUString<UTF16> ReplaceAll(std::u16string_view text, std::u16string_view pattern,
                              std::u16string_view replacement) {
    // An empty pattern is found at position 0 every time and removes nothing, so the loop below
    // would never end.
    if (pattern.empty() || text.empty()) return AutoUString<UTF16>(text);
    UStringBuilder<UTF16> builder(256);
    builder.Start(UTF16{});
    // The search continues behind each match in the input, so replacements are not searched again:
    // aaa with aa replaced by b gives ba.
    for (std::size_t found; (found = text.find(pattern)) != std::u16string_view::npos;) {
        builder.Receive(text.substr(0, found));
        builder.Receive(replacement);
        text.remove_prefix(found + pattern.size());
    }
    builder.Receive(text);
    builder.Finish();
    return builder.TakeText();
}

AutoUString<UTF8> FlattenLines(std::string_view text) {
    // Each break of one or two bytes becomes one space, so the result is never longer than the
    // input.
    UStringBuilder<UTF8> builder(text.size());
    builder.Start();
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char byte = text[i];
        if (byte != '\r' && byte != '\n') continue;
        builder.Receive(text.substr(lineStart, i - lineStart));
        builder.Receive(" ");
        // Only the opposite character completes a pair, so two LF in a row are two breaks and give
        // two spaces. For a, CR, LF, b the index moves from 1 to 2 and the next line starts at 3.
        char pair = byte == '\r' ? '\n' : '\r';
        if (i + 1 < text.size() && text[i + 1] == pair) ++i;
        lineStart = i + 1;
    }
    builder.Receive(text.substr(lineStart));
    builder.Finish();
    return builder.TakeText();
}

std::vector<std::string_view> SplitText(std::string_view text, std::string_view separator,
                                        PieceTrimming trimming, EmptyPieces empty) {
    const bool trim = trimming == PieceTrimming::Whitespace;
    const bool keepEmpty = empty == EmptyPieces::Keep;
    std::vector<std::string_view> pieces;
    auto add = [&](std::string_view piece) {
        // Trimming comes before the test for emptiness, so a piece of white space alone is dropped
        // unless empty pieces are kept.
        if (trim) piece = TrimWhitespace(piece);
        if (!piece.empty() || keepEmpty) pieces.push_back(piece);
    };
    // This path bypasses the lambda, so an empty text gives one empty piece even under Drop. It
    // also keeps an empty separator out of the loop below, which could not advance past it.
    if (separator.empty() || text.find(separator) == std::string_view::npos) {
        pieces.push_back(trim ? TrimWhitespace(text) : text);
        return pieces;
    }
    for (std::size_t found; (found = text.find(separator)) != std::string_view::npos;) {
        add(text.substr(0, found));
        text.remove_prefix(found + separator.size());
    }
    // The rest after the last separator is a piece too: a text ending in the separator has an
    // empty last piece, which is kept or dropped like the others.
    add(text);
    return pieces;
}

std::string_view TrimLeadingWhitespace(std::string_view text) {
    const CharacterClass& space = GetAsciiWhitespaceSet();
    while (!text.empty() && space.Contains(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view TrimWhitespace(std::string_view text) {
    const CharacterClass& space = GetAsciiWhitespaceSet();
    text = TrimLeadingWhitespace(text);
    while (!text.empty() && space.Contains(text.back())) text.remove_suffix(1);
    return text;
}

char* Erase(AutoUString<UTF8>& text, char* first, char* last) {
    // Returns before the pointer checks, so an empty text accepts any pointers, null included.
    if (text.IsEmpty()) return text.end();
    if (first < text.begin() || first > text.end())
        throw std::out_of_range("erase start pointer error");
    if (last < text.begin() || last > text.end())
        throw std::out_of_range("erase end pointer error");
    if (last < first) throw std::out_of_range("erase pointer overlap error");
    if (last == text.end()) {
        text.SetEnd(first);
    } else if (first != last) {
        std::size_t tail = static_cast<std::size_t>(text.end() - last);
        // The ranges may overlap, which memmove allows and memcpy does not. Erasing [1, 3) from
        // abcdef moves the 3 bytes def to position 1 and leaves 4 bytes.
        std::memmove(first, last, tail);
        text.SetEnd(first + tail);
    }
    return first;
}

std::size_t CountUTF8Characters(std::string_view text) {
    std::size_t count = 0;
    // The last step may jump past the end, so a character cut off there still counts as one.
    for (std::size_t at = 0; at < text.size(); at += UTF8Step(static_cast<unsigned char>(text[at])))
        ++count;
    return count;
}

std::size_t UTF8ByteLengthOfChars(std::string_view text, std::size_t n) {
    std::size_t at = 0;
    for (std::size_t count = 0; count < n && at < text.size(); ++count) {
        at += UTF8Step(static_cast<unsigned char>(text[at]));
    }
    // A truncated last character can carry the position past the end: two ASCII bytes and a lone
    // 0xE2 reach 5, which is cut to 3.
    return std::min(at, text.size());
}

void AppendSpanToByteVector(std::vector<char>& bytes, std::string_view span) {
    // The span must not point into this same vector, since insert does not allow a source range
    // from its own container.
    bytes.insert(bytes.end(), span.begin(), span.end());
}

std::string_view ByteVectorSpan(const std::vector<char>& bytes) {
    // An empty vector may still return a non-null data pointer, for example after clear(), so the
    // null range is made explicitly.
    return bytes.empty() ? std::string_view() : std::string_view(bytes.data(), bytes.size());
}

void SetEncodingUTF8(IANANamedTextEncoding& encoding) { encoding = IANANamedTextEncoding("UTF-8"); }
