/*
 * Converts between UTF-8 and UTF-16 by decoding one scalar value at a time and encoding it in the
 * other form. Transcode drives both directions: its first pass measures the output and, when
 * strict, throws on ill-formed input; its second pass decodes again and writes. The public
 * functions choose the decode, measure and encode steps and the strictness. The terminated forms
 * build on the strict conversion and reuse the converted storage where a NUL fits.
 */
#include "foundation/base/utf_transcoding.h"

#include <string>

#include "foundation/platform/windows_error_codes.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One step of UTF-8 decoding. On an ill-formed sequence `valid` is false and `length`
// covers its maximal well-formed prefix (at least one byte).
struct Decoded {
    char32_t value;
    std::size_t length;
    bool valid;
};

// Needs at < text.size(). For E2 82 AC the lead leaves 2, the next byte makes it 0x82 and the last
// 0x20AC, with length 3. On failure the length excludes the offending byte, which the caller then
// decodes as a possible start of its own.
Decoded DecodeUTF8(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned lead = byte(at);
    if (lead < 0x80) return {lead, 1, true};
    std::size_t needed;
    // The allowed range of the second byte; some leads narrow it below.
    unsigned low = 0x80, high = 0xBF;
    char32_t value;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        // Continuation bytes, C0 and C1 (which could start only overlong forms) and F5 to FF
        // cannot begin a sequence.
        return {0, 1, false};
    }
    std::size_t length = 1;
    for (; length <= needed; ++length) {
        // The text ends inside the sequence: the bytes present count as one ill-formed part.
        if (at + length >= text.size()) return {0, length, false};
        unsigned next = byte(at + length);
        if (next < low || next > high) return {0, length, false};
        // Only the second byte has a narrowed range; from the third on the full range applies.
        low = 0x80;
        high = 0xBF;
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length, true};
}

// One step of UTF-16 decoding; an unpaired surrogate is ill-formed (one unit).
Decoded DecodeUTF16(std::u16string_view text, std::size_t at) {
    char32_t unit = text[at];
    if (unit < 0xD800 || unit > 0xDFFF) return {unit, 1, true};
    if (unit <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
        text[at + 1] <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return {0x10000 + ((unit - 0xD800) << 10) + (text[at + 1] - 0xDC00), 2, true};
    }
    // Only the one unit is consumed, so an ordinary character after a lone high surrogate is kept.
    return {0, 1, false};
}

std::size_t UTF8Length(char32_t value) {
    return value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
}

// Writes one to four bytes without a bounds check and returns the place behind them; the caller
// provides the room.
char* EncodeUTF8(char32_t value, char* out) {
    std::size_t length = UTF8Length(value);
    if (length == 1) {
        *out++ = static_cast<char>(value);
        return out;
    }
    static constexpr unsigned char kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
    // Filled from the last byte, six bits each: 0x20AC gives AC, then 82, and the remaining 2
    // joins the mark E0 to make E2.
    for (std::size_t i = length - 1; i > 0; --i) {
        out[i] = static_cast<char>(0x80 | (value & 0x3F));
        value >>= 6;
    }
    out[0] = static_cast<char>(kLeadMarks[length] | value);
    return out + length;
}

char16_t* EncodeUTF16(char32_t value, char16_t* out) {
    if (value < 0x10000) {
        *out++ = static_cast<char16_t>(value);
    } else {
        // The reverse of the pairing above: 0x1F600 becomes 0xF600, whose upper ten bits are 0x3D
        // and lower ten 0x200, hence D83D DE00.
        value -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (value >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    }
    return out;
}

// Two passes, as the Windows calls are used: count the output, then write it.
template <typename Output, typename Input, typename DecodeStep, typename Measure, typename Encode>
AutoUString<Output> Transcode(Input text, bool strict, const char* where, DecodeStep decode,
                              Measure measure, Encode encode) {
    AutoUString<Output> result;
    if (text.empty()) return result;
    std::size_t length = 0;
    for (std::size_t at = 0; at < text.size();) {
        Decoded step = decode(text, at);
        if (!step.valid && strict)
            throw WindowsCharacterSetResult(ERROR_NO_UNICODE_TRANSLATION, where);
        length += measure(step.valid ? step.value : kReplacement);
        at += step.length;
    }
    // In strict mode any failure has been thrown by now, so the second pass can only meet
    // ill-formed parts that are to be replaced.
    result.ResetForLength(length, 0);
    auto* out = result.begin();
    for (std::size_t at = 0; at < text.size();) {
        Decoded step = decode(text, at);
        out = encode(step.valid ? step.value : kReplacement, out);
        at += step.length;
    }
    return result;
}

}  // namespace

AutoUString<UTF8> TranscodeU16ToU8(std::u16string_view text, unsigned flags) {
    return Transcode<UTF8>(text, (flags & WC_ERR_INVALID_CHARS) != 0, "TranscodeU16ToU8",
                           DecodeUTF16, UTF8Length, EncodeUTF8);
}

AutoUString<UTF16> TranscodeU8ToU16(std::string_view text, unsigned flags) {
    return Transcode<UTF16>(
        text, (flags & MB_ERR_INVALID_CHARS) != 0, "TranscodeU8ToU16", DecodeUTF8,
        [](char32_t value) -> std::size_t { return value < 0x10000 ? 1 : 2; }, EncodeUTF16);
}

std::string UTF8FromScalarValue(char32_t value) {
    // Four bytes suffice up to U+10FFFF, the limit the caller keeps.
    char bytes[4];
    return std::string(bytes, EncodeUTF8(value, bytes));
}

AutoUString<UTF8> UTF8FromUTF16(std::u16string_view text) {
    return TranscodeU16ToU8(text, WC_ERR_INVALID_CHARS);
}

AutoUString<UTF16> UTF16FromUTF8(std::string_view text) {
    return TranscodeU8ToU16(text, MB_ERR_INVALID_CHARS);
}

void AssignTerminated(AutoUString<UTF16>& target, std::u16string_view range,
                      TrailingNul trailingNul) {
    std::size_t length = range.size();
    // A range of a single unit is kept whole even when Present.
    if (trailingNul == TrailingNul::Present && length > 1) --length;
    // Built apart and moved in last, so the range may be a view of the target's own text.
    AutoUString<UTF16> copy;
    copy.ResetForLength(length, length + 1);
    std::u16string_view::traits_type::copy(copy.begin(), range.data(), length);
    // This unit lies behind the length but inside the requested capacity of length + 1.
    copy.begin()[length] = 0;
    target = std::move(copy);
}

AutoUString<UTF16> MakeTerminated(AutoUString<UTF16>&& source, TrailingNul trailingNul) {
    const bool alreadyTerminated = trailingNul == TrailingNul::Present;
    AutoUString<UTF16> result;
    // With Present the last unit is taken to be a NUL without looking at it. Otherwise a spare
    // place is needed; a completely full text is copied into larger storage instead.
    if (source.Length() < source.Capacity() || alreadyTerminated) {
        result = std::move(source);
        if (!alreadyTerminated) {
            *result.end() = 0;
        } else if (!result.IsEmpty()) {
            result.SetEnd(result.end() - 1);
        }
    } else {
        AssignTerminated(result, source.view(), TrailingNul::Absent);
    }
    return result;
}

AutoUString<UTF16> TerminatedUTF16FromUTF8(std::string_view text) {
    return MakeTerminated(UTF16FromUTF8(text), TrailingNul::Absent);
}

// Stops in front of the lead byte of the first ill-formed sequence: "a" followed by the cut
// sequence E2 82 gives 1.
std::size_t WellFormedUTF8Length(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const Decoded step = DecodeUTF8(text, at);
        if (!step.valid) break;
        at += step.length;
    }
    return at;
}

AutoUString<UTF8> UTF8FromSystemCodePage(std::string_view bytes) {
    // The strict second step finds nothing to refuse, since the first yields only decoded scalar
    // values and U+FFFD.
    return UTF8FromUTF16(TranscodeU8ToU16(bytes, 0).view());
}
