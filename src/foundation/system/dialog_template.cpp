/*
 * Copies a binary dialog template field by field from input to output and swaps only the caption
 * and control texts for their overrides. Reading moves position_ through the input while output_
 * grows on its own, because a replaced text may have another length and shift what follows. Every
 * read is bounds-checked, so a template that is cut short ends in an exception. A separate
 * function turns a font height into points.
 */
#include "foundation/system/dialog_template.h"

#include <cstdlib>

#include "foundation/base/utf_transcoding.h"
#include "foundation/templates/format_override.h"
#include "foundation/templates/message_template.h"

namespace {

// In place of a string's first unit, this word says that a 16-bit ordinal follows. As the second
// word of a template, it marks the extended layout.
constexpr std::uint16_t kOrdinalMark = 0xFFFF;
constexpr std::uint32_t DS_SETFONT = 0x40;

class TemplateRebuilder {
public:
    explicit TemplateRebuilder(std::string_view input) : input_(input) {}

    std::string Rebuild() {
        const bool extended = input_.size() >= 4 && WordAt(2) == kOrdinalMark;
        // The extended header puts version, signature and help id before the styles. That makes it
        // 8 bytes longer and moves style and item count to offsets 12 and 16.
        const std::size_t headerSize = extended ? 26 : 18;
        const std::uint32_t style = DwordAt(extended ? 12 : 0);
        const std::uint16_t itemCount = WordAt(extended ? 16 : 8);
        CopyBytes(headerSize);
        CopyNameOrOrdinal();  // menu
        CopyNameOrOrdinal();  // window class
        CopyText();           // caption
        if (style & DS_SETFONT) {
            // The standard layout has only the point size here; the extended one adds weight,
            // italic and character set.
            CopyBytes(extended ? 6 : 2);
            CopyString();  // face name
        }
        for (std::uint16_t item = 0; item < itemCount; ++item) {
            // Items start on 4-byte boundaries, and each side is padded by its own length: an
            // output of 30 bytes gets two zeros, one of 32 none. Sharing one padding would
            // misplace items after a text that changed length.
            output_.append((4 - output_.size() % 4) % 4, '\0');
            position_ += (4 - position_ % 4) % 4;
            CopyBytes(extended ? 24 : 18);
            CopyNameOrOrdinal();  // class
            CopyText();           // text
            const std::uint16_t count = WordAt(position_);
            CopyBytes(2);
            if (count != 0) {
                // The standard count includes its own two bytes, so 4 means 2 bytes of data, and 1
                // would wrap below zero in the subtraction. The extended count covers the data
                // alone.
                if (!extended && count < 2) {
                    throw DialogTemplateMalformed(
                        UTF8Message{"A dialog item's creation data count is below 2."});
                }
                CopyBytes(extended ? count : count - 2u);
            }
        }
        // Moving empties the member, so a rebuilder serves for one call.
        return std::move(output_);
    }

private:
    void Require(std::size_t end) const {
        if (end > input_.size()) {
            throw DialogTemplateMalformed(
                UTF8Message{"The dialog template ends before its fields do."});
        }
    }
    std::uint16_t WordAt(std::size_t offset) const {
        Require(offset + 2);
        // Without the unsigned casts, a byte such as 0x80 could be sign-extended and overwrite the
        // high half.
        return static_cast<std::uint16_t>(static_cast<unsigned char>(input_[offset]) |
                                          (static_cast<unsigned char>(input_[offset + 1]) << 8));
    }
    std::uint32_t DwordAt(std::size_t offset) const {
        return WordAt(offset) | (static_cast<std::uint32_t>(WordAt(offset + 2)) << 16);
    }
    void CopyBytes(std::size_t count) {
        Require(position_ + count);
        output_.append(input_.substr(position_, count));
        position_ += count;
    }
    // The units of a 0-ended UTF-16 string at the position, without its end.
    std::u16string ReadString() {
        std::u16string text;
        // A string without its end runs into the bounds check of WordAt, which throws.
        while (const std::uint16_t unit = WordAt(position_)) {
            text.push_back(static_cast<char16_t>(unit));
            position_ += 2;
        }
        position_ += 2;
        return text;
    }
    void CopyString() {
        const std::size_t start = position_;
        ReadString();
        output_.append(input_.substr(start, position_ - start));
    }
    void CopyNameOrOrdinal() {
        const std::uint16_t first = WordAt(position_);
        if (first == 0) {
            CopyBytes(2);
        } else if (first == kOrdinalMark) {
            CopyBytes(4);
        } else {
            CopyString();
        }
    }
    void CopyText() {
        // An ordinal text refers to a resource and has no words to look up.
        if (WordAt(position_) == kOrdinalMark) {
            CopyBytes(4);
            return;
        }
        const AutoUString<UTF8> text = UTF8FromUTF16(ReadString());
        // Braces are escaped first, so that literal ones are not taken for template fields;
        // formatting the resolved text turns them back.
        const EscapedFormatText escaped(text.view());
        const AutoUString<UTF8> resolved = FormatText(ResolveFormatText(escaped.view()));
        const AutoUString<UTF16> units = UTF16FromUTF8(resolved.view());
        for (const char16_t unit : units.view()) {
            output_.push_back(static_cast<char>(unit & 0xFF));
            output_.push_back(static_cast<char>(unit >> 8));
        }
        output_.append(2, '\0');
    }

    std::string_view input_;
    std::size_t position_ = 0;
    std::string output_;
};

}  // namespace

std::string RebuildDialogTemplate(std::string_view dialogTemplate) {
    return TemplateRebuilder(dialogTemplate).Rebuild();
}

std::int32_t MessageFontPointSize(std::int32_t fontHeight, std::int32_t pixelsPerInch) {
    if (pixelsPerInch == 0) {
        return -1;
    }
    // In 64 bits, neither the absolute value of the lowest height nor the product with 72 can
    // overflow.
    const std::int64_t numerator = std::llabs(static_cast<std::int64_t>(fontHeight)) * 72;
    const std::int64_t divisor = std::llabs(static_cast<std::int64_t>(pixelsPerInch));
    // Adding half the divisor rounds to nearest: height 13 at 96 gives (936 + 48) / 96 = 10,
    // height 11 gives (792 + 48) / 96 = 8.
    std::int64_t quotient = (numerator + divisor / 2) / divisor;
    if (pixelsPerInch < 0) {
        quotient = -quotient;
    }
    return static_cast<std::int32_t>(quotient);
}
