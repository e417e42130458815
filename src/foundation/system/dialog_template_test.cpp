/*
 * Builds dialog templates in memory, word by word, and compares what the rebuild makes of them
 * with the expected bytes. Expected results come from the same builder with the translated texts,
 * so their padding follows from the new lengths. Other tests cut or damage a template, and a table
 * checks the font size arithmetic.
 */
#include "foundation/system/dialog_template.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/base/utf_transcoding.h"
#include "foundation/templates/format_override.h"

namespace {

// Writes template fields little-endian, as the resource compiler lays them out.
class TemplateBuilder {
public:
    TemplateBuilder& Word(std::uint16_t value) {
        bytes_.push_back(static_cast<char>(value & 0xFF));
        bytes_.push_back(static_cast<char>(value >> 8));
        return *this;
    }
    // The low word goes first, which keeps the whole value little-endian.
    TemplateBuilder& Dword(std::uint32_t value) { return Word(value & 0xFFFF).Word(value >> 16); }
    TemplateBuilder& Text(std::u16string_view text) {
        for (const char16_t unit : text) {
            Word(unit);
        }
        // The closing zero is part of the text, so an empty text still takes one word.
        return Word(0);
    }
    TemplateBuilder& Ordinal(std::uint16_t value) { return Word(0xFFFF).Word(value); }
    TemplateBuilder& Bytes(std::string_view bytes) {
        bytes_.append(bytes);
        return *this;
    }
    // Adds nothing when the length is already a multiple of 4. It has to come before each item,
    // since the texts before it can end anywhere.
    TemplateBuilder& Align() {
        bytes_.append((4 - bytes_.size() % 4) % 4, '\0');
        return *this;
    }
    const std::string& Get() const { return bytes_; }

private:
    std::string bytes_;
};

// Leaves out the 0x40 bit that announces font fields. The templates that have a font add it
// themselves.
constexpr std::uint32_t kStyle = 0x80C80000;

std::string StandardTemplate(std::u16string_view caption, std::u16string_view buttonText) {
    TemplateBuilder b;
    // The third field is the item count and must match the three items built below, or the rebuild
    // would stop early or run past the end.
    b.Dword(kStyle | 0x40).Dword(0).Word(3).Word(0).Word(0).Word(200).Word(80);
    b.Word(0).Ordinal(0x8002).Text(caption).Word(8).Text(u"MS Shell Dlg");
    // A static text, a button and a control with an ordinal text and creation data.
    b.Align().Dword(0x50000000).Dword(0).Word(7).Word(7).Word(100).Word(8).Word(1000);
    b.Ordinal(0x0082).Text(u"Downloading\tfiles").Word(0);
    b.Align().Dword(0x50010000).Dword(0).Word(70).Word(50).Word(50).Word(14).Word(2);
    b.Ordinal(0x0080).Text(buttonText).Word(0);
    b.Align().Dword(0x50000000).Dword(0).Word(7).Word(30).Word(20).Word(20).Word(1001);
    // The count of 4 includes its own word, so two bytes of data follow.
    b.Text(u"msctls_progress32").Ordinal(42).Word(4).Bytes("\x01\x02");
    return b.Get();
}

std::string ExtendedTemplate() {
    TemplateBuilder b;
    // The 0xFFFF in the second word is what makes the rebuild read this as the extended layout.
    b.Word(1).Word(0xFFFF).Dword(0).Dword(0).Dword(kStyle | 0x40).Word(2);
    b.Word(0).Word(0).Word(200).Word(80);
    b.Text(u"Menu")
        .Word(0)
        .Text(u"Progress {of} 100%")
        .Word(8)
        .Word(400)
        .Word(0x0100)
        .Text(u"Segoe UI");
    b.Align().Dword(0).Dword(0).Dword(0x50000000).Word(7).Word(7).Word(100).Word(8).Dword(1000);
    // Here the count of 3 covers the data alone. The odd length also makes the next item depend on
    // its alignment.
    b.Ordinal(0x0082).Text(u"Line one\r\nline two").Word(3).Bytes("abc");
    b.Align().Dword(0).Dword(0).Dword(0x50010000).Word(70).Word(50).Word(50).Word(14).Dword(2);
    b.Ordinal(0x0080).Text(u"Cancel").Word(0);
    return b.Get();
}

TEST(DialogTemplate, WithoutOverridesEveryLayoutRebuildsByteForByte) {
    // Without the font bit the items follow the caption directly, so reading font fields here
    // would misread the item. The caption's braces must come back as they were.
    const std::string standardWithoutFont = [] {
        TemplateBuilder b;
        b.Dword(kStyle).Dword(0).Word(1).Word(0).Word(0).Word(10).Word(10);
        b.Word(0).Word(0).Text(u"{braces} stay");
        b.Align()
            .Dword(0)
            .Dword(0)
            .Word(0)
            .Word(0)
            .Word(1)
            .Word(1)
            .Word(1)
            .Ordinal(0x80)
            .Ordinal(7)
            .Word(0);
        return b.Get();
    }();
    for (const std::string& input :
         {StandardTemplate(u"Gathering", u"Cancel"), ExtendedTemplate(), standardWithoutFont}) {
        EXPECT_EQ(RebuildDialogTemplate(input), input);
    }
}

TEST(DialogTemplate, OverriddenTextsReplaceTheirsAndRealignTheItemsAfterThem) {
    // The second key spells its braces as {_obrace} and {_cbrace}, because texts are escaped
    // before the lookup; the raw "Progress {of} 100%" would not be found.
    FormatOverrideTable table(
        {{"Cancel", "Abbrechen"},
         {"Progress {_obrace}of{_cbrace} 100%", "Fortschritt {_obrace}von{_cbrace}"}});
    GetFormatOverrideContext().AddOverride(table);
    std::string standard;
    std::string extended;
    // The override context is shared beyond this test and the table is local, so the table is
    // taken out on both ways, before any check.
    try {
        standard = RebuildDialogTemplate(StandardTemplate(u"Gathering", u"Cancel"));
        extended = RebuildDialogTemplate(ExtendedTemplate());
    } catch (...) {
        GetFormatOverrideContext().RemoveOverride(table);
        throw;
    }
    GetFormatOverrideContext().RemoveOverride(table);

    // "Abbrechen" is three units longer than "Cancel", so the item after the button lands on its
    // boundary only if the output is padded by its own length.
    EXPECT_EQ(standard, StandardTemplate(u"Gathering", u"Abbrechen"));
    TemplateBuilder b;
    b.Word(1).Word(0xFFFF).Dword(0).Dword(0).Dword(kStyle | 0x40).Word(2);
    b.Word(0).Word(0).Word(200).Word(80);
    b.Text(u"Menu")
        .Word(0)
        .Text(u"Fortschritt {von}")
        .Word(8)
        .Word(400)
        .Word(0x0100)
        .Text(u"Segoe UI");
    b.Align().Dword(0).Dword(0).Dword(0x50000000).Word(7).Word(7).Word(100).Word(8).Dword(1000);
    b.Ordinal(0x0082).Text(u"Line one\r\nline two").Word(3).Bytes("abc");
    b.Align().Dword(0).Dword(0).Dword(0x50010000).Word(70).Word(50).Word(50).Word(14).Dword(2);
    b.Ordinal(0x0080).Text(u"Abbrechen").Word(0);
    EXPECT_EQ(extended, b.Get());
}

TEST(DialogTemplate, DamagedTemplatesAreRefused) {
    const std::string whole = StandardTemplate(u"Gathering", u"Cancel");
    // The last item's data ends with the template's last byte, so every shorter prefix lacks part
    // of some field, down to the empty input.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_THROW(RebuildDialogTemplate(whole.substr(0, length)), DialogTemplateMalformed);
    }
    std::string badCount = whole;
    // The template ends with a count word and two data bytes, so the count's low byte lies four
    // from the end. Its high byte is already 0, which makes the count 1.
    badCount[whole.size() - 4] = 1;  // the last item's creation data count
    EXPECT_THROW(RebuildDialogTemplate(badCount.substr(0, whole.size() - 2)),
                 DialogTemplateMalformed);
    // A high surrogate followed by a space is not valid UTF-16, so this fails in the conversion
    // and not in the layout checks.
    EXPECT_THROW(RebuildDialogTemplate(StandardTemplate(u"Bad \xD800 text", u"Cancel")),
                 WindowsCharacterSetResult);
}

TEST(DialogTemplate, MessageFontPointSizeRoundsAsMulDiv) {
    struct Case {
        std::int32_t height;
        std::int32_t ppi;
        std::int32_t points;
    };
    // Height 1 at 144 is exactly half a point and rounds up to 1, and 16 at 120 is 9.6 and gives
    // 10. The sign of the height does not matter.
    const Case cases[] = {{-12, 96, 9},  {12, 96, 9},  {-16, 120, 10}, {-11, 96, 8},
                          {-13, 96, 10}, {-1, 144, 1}, {0, 96, 0},     {-12, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " at " + std::to_string(c.ppi));
        EXPECT_EQ(MessageFontPointSize(c.height, c.ppi), c.points);
    }
}

}  // namespace
