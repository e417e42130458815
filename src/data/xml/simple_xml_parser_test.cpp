#include "data/xml/simple_xml_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "data/xml/element_picture_test_support.h"
#include "data/xml/xml_writer.h"
#include "testing/filter_harness.h"

namespace {

using xml_testing::Describe;

std::string Parsed(std::string_view text) { return Describe(ParseXMLTree(text)); }

}  // namespace

TEST(SimpleXMLParserTest, EntitiesInText) {
    EXPECT_EQ(Parsed("<a>&lt;a&gt; &amp; &quot;</a>"), "a{}[<a> & \"]()");
    EXPECT_EQ(Parsed("<a>&#x41;&#x4a;&#65;&apos;&nbsp;&#x100;&#x;</a>"),
              "a{}[AJA&apos;&nbsp;\xC4\x80&#x;]()");
}

TEST(SimpleXMLParserTest, CharacterReferencesBecomeTheUTF8OfTheirCodePoint) {
    const std::pair<const char*, const char*> good[] = {
        {"&#xE9;", "\xC3\xA9"},
        {"&#233;", "\xC3\xA9"},
        {"&#x0000e9;", "\xC3\xA9"},
        {"&#x7F;", "\x7F"},
        {"&#x80;", "\xC2\x80"},
        {"&#x7FF;", "\xDF\xBF"},
        {"&#x800;", "\xE0\xA0\x80"},
        {"&#xD7FF;", "\xED\x9F\xBF"},
        {"&#xE000;", "\xEE\x80\x80"},
        {"&#xFFFF;", "\xEF\xBF\xBF"},
        {"&#x10000;", "\xF0\x90\x80\x80"},
        {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
        {"&#1114111;", "\xF4\x8F\xBF\xBF"},
        // Not a character reference at all: kept as written.
        {"&#;", "&#;"},
        {"&#xG1;", "&#xG1;"},
        {"&#1a;", "&#1a;"},
        {"&#x1g;", "&#x1g;"},
        {"&#x10000000000000000g;", "&#x10000000000000000g;"},
        {"&#18446744073709551616a;", "&#18446744073709551616a;"},
    };
    for (const auto& [reference, utf8] : good) {
        SCOPED_TRACE(reference);
        const std::string text = std::string(reference);
        const std::string bytes = std::string(utf8);
        EXPECT_EQ(Parsed("<a v='" + text + "'>" + text + "</a>"),
                  "a{v=" + bytes + ",}[" + bytes + "]()");
    }
    // No character: zero, a surrogate, beyond U+10FFFF, and values that would wrap.
    const char* const bad[] = {
        "&#x0;",      "&#0;",       "&#xD800;",      "&#xDFFF;",      "&#55296;",
        "&#x110000;", "&#1114112;", "&#x1000000E9;", "&#4294967529;", "&#99999999999999999999999;",
    };
    for (const char* reference : bad) {
        SCOPED_TRACE(reference);
        EXPECT_THROW(ParseXMLTree("<a>" + std::string(reference) + "</a>"), FormatError);
        EXPECT_THROW(ParseXMLTree("<a v='" + std::string(reference) + "'></a>"), FormatError);
    }
}

TEST(SimpleXMLParserTest, AttributesQuotedEitherWayWithEntities) {
    EXPECT_EQ(Parsed("<a x='1' y=\"&lt;2&gt;\" z='it\"s'></a>"), "a{x=1,y=<2>,z=it\"s,}[]()");
    EXPECT_EQ(Parsed("<a x='1' x='2'></a>"), "a{x=2,}[]()");
}

TEST(SimpleXMLParserTest, CommentsDeclarationAndCDATA) {
    EXPECT_EQ(Parsed("<?xml version=\"1.0\"?>\n<!-- a - comment -->"
                     "<r><!--x--><![CDATA[<&>]]]></r>"),
              "r{}[<&>]]()");
}

TEST(SimpleXMLParserTest, NestingAndTextOutsideTheRoot) {
    EXPECT_EQ(Parsed("before<r>1<c>2</c>3<c k='v'>4</c>5</r>after"),
              "r{}[135](c{}[2]()c{k=v,}[4]())");
    XMLElement root = ParseXMLTree("<r><c>first</c><c>second</c></r>");
    EXPECT_EQ(root.GetChild("c").GetText(), "first");
    EXPECT_THROW(root.GetChild("d"), NoSuchChildElement);
    EXPECT_THROW(root.GetAttribute("x"), NoSuchAttribute);
}

TEST(SimpleXMLParserTest, TextWithoutAnyElementIsAFormatError) {
    for (const char* text : {"", "just text", "<?xml version=\"1.0\"?>", "<!-- c -->"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseXMLTree(text), FormatError);
    }
}

TEST(SimpleXMLParserTest, ReadsBackWhatTheWriterWrites) {
    for (std::uint32_t layout : {0u, 1u, 2u}) {
        SCOPED_TRACE(layout);
        testing_support::RecordingReceiver out;
        XMLWriter writer(&out, layout);
        writer.WriteDeclaration(DeclaredEncoding::UTF8)
            .StartElement("FerrioRequest")
            .WriteAttribute("v", "a\"b<c>&d");
        writer.StartElement("Site")
            .WriteAttribute("url", "http://x/?a=1&b=2")
            .WriteText("1<2 & \"q\"");
        writer.EndElement().StartElement("Empty").EndElement();
        WriteXMLTextOrCDATA(writer.StartElement("Code"), "if (a < b && c > d)");
        writer.Finish(FinalLineBreak::Omitted);

        XMLElement root = ParseXMLTree(out.bytes);
        std::string layoutText = layout == 0 ? "\n\t" : layout == 1 ? "\n" : "";
        std::string closing = layout == 2 ? "" : "\n";
        EXPECT_EQ(Describe(root), "FerrioRequest{v=a\"b<c>&d,}[" + layoutText + layoutText +
                                      layoutText + closing +
                                      "](Site{url=http://x/?a=1&b=2,}[1<2 & \"q\"]()"
                                      "Empty{}[]()Code{}[if (a < b && c > d)]())");
    }
}

TEST(XMLElementTest, BoolTexts) {
    const struct {
        const char* text;
        bool value;
    } cases[] = {{"false", false}, {"0", false}, {"False", true},
                 {"no", true},     {"", true},   {"true", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XMLElement element("b");
        element.AppendText(c.text);
        EXPECT_EQ(ReadXMLBool(element), c.value);
    }
}
