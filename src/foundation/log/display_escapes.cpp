#include "foundation/log/display_escapes.h"

#include "foundation/base/utf_transcoding.h"

namespace {

constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kLastC1Continuation = 0x9F;

unsigned char ByteAt(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

void AppendByteEscape(std::string& output, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    output += "\\x";
    output += kDigits[byte >> 4];
    output += kDigits[byte & 0x0F];
}

// Whether line breaks and TABs keep their layout or are escaped like other controls.
enum class Layout { Kept, Escaped };

// Whether the ASCII byte at `at` is a control character that would act on the terminal
// rather than show.
bool IsActingControl(std::string_view text, std::size_t at, Layout layout) {
    const unsigned char byte = ByteAt(text, at);
    if (layout == Layout::Escaped) return byte < 0x20 || byte == 0x7F;
    if (byte == '\t' || byte == '\n') return false;
    if (byte == '\r') return at + 1 == text.size() || text[at + 1] != '\n';
    return byte < 0x20 || byte == 0x7F;
}

// Appends well-formed UTF-8 with its control characters escaped. In well-formed text a
// 0xC2 byte always leads a two-byte character, so U+0080 to U+009F are found by their
// bytes.
void AppendWellFormed(std::string& output, std::string_view text, Layout layout) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const unsigned char byte = ByteAt(text, at);
        if (byte == kC1Lead && ByteAt(text, at + 1) <= kLastC1Continuation) {
            AppendByteEscape(output, byte);
            AppendByteEscape(output, ByteAt(text, ++at));
        } else if (IsActingControl(text, at, layout)) {
            AppendByteEscape(output, byte);
        } else {
            output += static_cast<char>(byte);
        }
    }
}

std::string Escape(std::string_view text, Layout layout) {
    std::string escaped;
    escaped.reserve(text.size());
    SplitAtIllFormedUTF8(
        text, [&escaped, layout](std::string_view run) { AppendWellFormed(escaped, run, layout); },
        [&escaped](unsigned char byte) { AppendByteEscape(escaped, byte); });
    return escaped;
}

}  // namespace

std::string EscapeForDisplay(std::string_view text) { return Escape(text, Layout::Kept); }

std::string EscapeNameForDisplay(std::string_view name) { return Escape(name, Layout::Escaped); }
